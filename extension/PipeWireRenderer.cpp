#include "PipeWireRenderer.h"

#include "ExtensionService.h"
#include "common/Text.h"

#include <cerrno>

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
    // The configuration PipeWire's own players use: it loads the module that makes the audio
    // thread real-time (directly where the user may, else through RTKit) and falls back to a
    // normal thread without a word where neither is allowed. A normal thread drops out under
    // load where the sound played straight to the device does not.
    renderer->context_ =
        pw_context_new(pw_thread_loop_get_loop(renderer->loop_),
                       pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    if (renderer->context_ == nullptr || pw_thread_loop_start(renderer->loop_) < 0) {
        return nullptr;
    }
    const Locked lock(renderer->loop_);
    renderer->retry_ = pw_loop_add_timer(pw_thread_loop_get_loop(renderer->loop_),
                                         &PipeWireRenderer::OnRetry, renderer.get());
    if (renderer->retry_ == nullptr) {
        return nullptr;
    }
    // PipeWire may come later in the session, or never (PulseAudio alone): said once, and
    // looked for again and again.
    if (!renderer->Connect()) {
        log.Say("PipeWire does not answer: the effects are kept but not rendered until it does");
        renderer->ScheduleRetry(2);
    }
    auto hrtf = HrtfSet::Load(kSystemHrtfFile);
    if (hrtf) {
        renderer->hrtf_ = std::move(hrtf).value();
    } else {
        log.Say(Utf16ToUtf8(hrtf.error().message) +
                "; virtual 7.1 places the speakers by loudness only. Install libopenal-data.");
    }
    return renderer;
}

bool PipeWireRenderer::Connect() {
    core_ = pw_context_connect(context_, nullptr, 0);
    if (core_ == nullptr) {
        return false;
    }
    static const pw_core_events events = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.error = &PipeWireRenderer::OnCoreError;
        return e;
    }();
    pw_core_add_listener(core_, &coreListener_, &events, this);
    recall_ = std::make_unique<StreamRecall>(core_, log_);
    watch_ = std::make_unique<SinkWatch>(core_, [this] { FollowSinks(); });
    return true;
}

void PipeWireRenderer::Disconnect() {
    sinks_.clear();
    watch_.reset();
    recall_.reset();
    if (core_ != nullptr) {
        spa_hook_remove(&coreListener_);
        pw_core_disconnect(core_);
        core_ = nullptr;
    }
}

void PipeWireRenderer::OnCoreError(void* data, std::uint32_t id, int, int result, const char*) {
    auto& renderer = *static_cast<PipeWireRenderer*>(data);
    if (id == PW_ID_CORE && result == -EPIPE && renderer.core_ != nullptr) {
        renderer.log_.Say("lost PipeWire; the effects are not rendered until it is back");
        renderer.ScheduleRetry(0);  // the connection is taken down outside its own event
    }
}

void PipeWireRenderer::ScheduleRetry(int seconds) {
    timespec when{seconds, seconds == 0 ? 1 : 0};  // zero would disarm the timer
    pw_loop_update_timer(pw_thread_loop_get_loop(loop_), retry_, &when, nullptr, false);
}

void PipeWireRenderer::OnRetry(void* data, std::uint64_t) {
    auto& renderer = *static_cast<PipeWireRenderer*>(data);
    renderer.Disconnect();
    if (!renderer.Connect()) {
        renderer.ScheduleRetry(2);
        return;
    }
    renderer.log_.Say("PipeWire is back; rendering again");
}

PipeWireRenderer::~PipeWireRenderer() {
    if (loop_ != nullptr) {
        pw_thread_loop_stop(loop_);
    }
    // With the loop stopped, everything is torn down on this thread.
    Disconnect();
    if (retry_ != nullptr) {
        pw_loop_destroy_source(pw_thread_loop_get_loop(loop_), retry_);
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
    const auto sink = sinks_.find(chip);
    return sink != sinks_.end() && sink->second->Connected();
}

void PipeWireRenderer::FollowSinks() {
    if (watch_ == nullptr) {
        return;  // PipeWire is away
    }
    for (auto it = sinks_.begin(); it != sinks_.end();) {
        if (chips_.contains(it->first)) {
            ++it;
            continue;
        }
        log_.Say("stopped rendering " + ChipText(it->first) + " through " + it->second->Name());
        it = sinks_.erase(it);
    }
    for (const auto& [chip, effects] : chips_) {
        const auto target = watch_->SinkOf(chip);
        if (const auto sink = sinks_.find(chip); sink != sinks_.end()) {
            FollowOutput(chip, *sink->second, target);
        } else if (target) {
            MakeSink(chip, effects, *target);
        }
    }
}

void PipeWireRenderer::MakeSink(VidPid chip, const ChipEffects& effects, const SoundSink& target) {
    auto sink = std::make_unique<VirtualSink>(
        core_, chip, target, hrtf_ ? &*hrtf_ : nullptr, effects,
        [this, chip] {
            const VirtualSink& dropped = *sinks_.at(chip);
            log_.Say("PipeWire took the output of " + dropped.Name() + " away from '" +
                     dropped.TargetName() + "'; it comes back with the chip's sink");
        },
        log_);
    if (!sink->Made()) {
        log_.Say("PipeWire refused the virtual 7.1 sink of " + ChipText(chip));
        return;
    }
    ConnectOutput(chip, *sink, target, false);
    sinks_[chip] = std::move(sink);
}

// An output PipeWire took away while the chip's sink stayed is made again only once that sink
// goes or changes: the session manager would take it again.
void PipeWireRenderer::FollowOutput(VidPid chip, VirtualSink& sink,
                                    const std::optional<SoundSink>& target) {
    if (target && target->Name == sink.TargetName()) {
        return;
    }
    if (!sink.TargetName().empty()) {
        log_.Say("stopped rendering " + ChipText(chip) + ": '" + sink.TargetName() + "' is gone; " +
                 sink.Name() + " stays, silent, until the chip's sink is back");
        sink.Disconnect();
    }
    if (target) {
        ConnectOutput(chip, sink, *target, true);
    }
}

void PipeWireRenderer::ConnectOutput(VidPid chip, VirtualSink& sink, const SoundSink& target,
                                     bool again) {
    if (sink.Connect(target)) {
        log_.Say("rendering " + ChipText(chip) + " into '" + target.Name + "' through " +
                 sink.Name() + (again ? " again" : ""));
        // The session manager moved the streams meant for the virtual sink elsewhere while it
        // was gone, or, while it stood in as the default sink for the chip's, set them to
        // follow the default, which now is the chip's sink again.
        recall_->Recall(sink.Name());
    } else {
        log_.Say("PipeWire refused the output of " + sink.Name() + " into '" + target.Name + "'");
    }
}

}  // namespace vocatra::extension
