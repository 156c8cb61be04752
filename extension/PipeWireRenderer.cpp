#include "PipeWireRenderer.h"

#include "ExtensionService.h"
#include "common/Text.h"

namespace vocatra::extension {

class PipeWireRenderer::Locked {
  public:
    explicit Locked(pw_thread_loop* loop) : loop_(loop) { pw_thread_loop_lock(loop_); }
    ~Locked() { pw_thread_loop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    pw_thread_loop* loop_;
};

std::unique_ptr<PipeWireRenderer> PipeWireRenderer::Create(const ServiceLog& log) {
    pw_init(nullptr, nullptr);
    std::unique_ptr<PipeWireRenderer> renderer(new PipeWireRenderer(log));
    renderer->loop_ = pw_thread_loop_new("vocatra-audio", nullptr);
    if (renderer->loop_ == nullptr) {
        return nullptr;
    }
    renderer->context_ = pw_context_new(pw_thread_loop_get_loop(renderer->loop_), nullptr, 0);
    if (renderer->context_ == nullptr || pw_thread_loop_start(renderer->loop_) < 0) {
        return nullptr;
    }
    const Locked lock(renderer->loop_);
    renderer->core_ = pw_context_connect(renderer->context_, nullptr, 0);
    if (renderer->core_ == nullptr) {
        return nullptr;
    }
    auto hrtf = HrtfSet::Load(kSystemHrtfFile);
    if (hrtf) {
        renderer->hrtf_ = std::move(hrtf).value();
    } else {
        log.Say(Utf16ToUtf8(hrtf.error().message) +
                "; virtual 7.1 places the speakers by loudness only. Install libopenal-data.");
    }
    PipeWireRenderer* self = renderer.get();
    renderer->watch_ = std::make_unique<SinkWatch>(self->core_, [self] { self->FollowSinks(); });
    return renderer;
}

PipeWireRenderer::~PipeWireRenderer() {
    if (loop_ != nullptr) {
        pw_thread_loop_stop(loop_);
    }
    // With the loop stopped, everything is torn down on this thread.
    sinks_.clear();
    watch_.reset();
    if (core_ != nullptr) {
        pw_core_disconnect(core_);
    }
    if (context_ != nullptr) {
        pw_context_destroy(context_);
    }
    if (loop_ != nullptr) {
        pw_thread_loop_destroy(loop_);
    }
}

void PipeWireRenderer::ChipAdded(VidPid chip) {
    const Locked lock(loop_);
    chips_[chip] = ChipEffects{};
    FollowSinks();
}

void PipeWireRenderer::ChipRemoved(VidPid chip) {
    const Locked lock(loop_);
    chips_.erase(chip);
    FollowSinks();
}

void PipeWireRenderer::Apply(VidPid chip, const ChipEffects& effects) {
    const Locked lock(loop_);
    chips_[chip] = effects;
    if (const auto sink = sinks_.find(chip); sink != sinks_.end()) {
        sink->second->Set(effects);
    }
}

bool PipeWireRenderer::Rendering(VidPid chip) const {
    const Locked lock(loop_);
    return sinks_.contains(chip);
}

void PipeWireRenderer::FollowSinks() {
    for (auto it = sinks_.begin(); it != sinks_.end();) {
        const auto target = chips_.contains(it->first) ? watch_->SinkOf(it->first) : std::nullopt;
        if (target && target->Name == it->second->TargetName()) {
            ++it;
            continue;
        }
        log_.Say("stopped rendering " + ChipText(it->first) + " through " + it->second->Name());
        it = sinks_.erase(it);
    }
    for (const auto& [chip, effects] : chips_) {
        if (sinks_.contains(chip)) {
            continue;
        }
        const auto target = watch_->SinkOf(chip);
        if (!target) {
            continue;
        }
        auto sink =
            std::make_unique<VirtualSink>(core_, chip, *target, hrtf_ ? &*hrtf_ : nullptr, effects);
        if (!sink->Made()) {
            log_.Say("PipeWire refused the virtual 7.1 sink of " + ChipText(chip));
            continue;
        }
        log_.Say("rendering " + ChipText(chip) + " into '" + target->Name + "' through " +
                 sink->Name());
        sinks_[chip] = std::move(sink);
    }
}

}  // namespace vocatra::extension
