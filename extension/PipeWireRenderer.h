#pragma once

#include <pipewire/pipewire.h>

#include <map>
#include <memory>
#include <optional>

#include "EffectRenderer.h"
#include "HrtfSet.h"
#include "ServiceLog.h"
#include "SinkWatch.h"
#include "StreamRecall.h"
#include "VirtualSink.h"

namespace vocatra::extension {

// Makes the served chips' effects heard through PipeWire: a served chip gets a virtual 7.1 sink
// once its playback sink is seen. The virtual sink renders into the chip's sink while that is
// there and stays, silent, while it is away, so that the applications playing to it stay too.
// PipeWire runs on a thread of its own; the service calls in from its thread. While PipeWire is
// away (not started yet, restarting, not installed) the renderer tries again every two seconds, and
// puts the virtual sinks back with the effects they had once it answers.
class PipeWireRenderer final : public EffectRenderer {
  public:
    // Null when PipeWire's library cannot even set up its loop.
    static std::unique_ptr<PipeWireRenderer> Create(const ServiceLog& log);
    ~PipeWireRenderer() override;

    void ChipAdded(VidPid chip) override;
    void ChipRemoved(VidPid chip) override;
    void Apply(VidPid chip, const ChipEffects& effects) override;
    bool Rendering(VidPid chip) const override;

  private:
    explicit PipeWireRenderer(const ServiceLog& log) : log_(log) {}
    // Gives every served chip with a sink its virtual sink, takes the others away and lets each
    // output follow its chip's sink; on the PipeWire thread or with its lock held.
    void FollowSinks();
    void MakeSink(VidPid chip, const ChipEffects& effects, const SoundSink& target);
    void FollowOutput(VidPid chip, VirtualSink& sink, const std::optional<SoundSink>& target);
    void ConnectOutput(VidPid chip, VirtualSink& sink, const SoundSink& target, bool again);
    // Connects to PipeWire and follows its sinks; false when it does not answer.
    bool Connect();
    void Disconnect();
    static void OnCoreError(void* data, std::uint32_t id, int seq, int result, const char* message);
    static void OnRetry(void* data, std::uint64_t expirations);
    void ScheduleRetry(int seconds);

    // The loop's lock is held for the lifetime of the object.
    class Locked;

    const ServiceLog& log_;
    std::optional<HrtfSet> hrtf_;
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    spa_hook coreListener_{};
    spa_source* retry_ = nullptr;
    std::unique_ptr<StreamRecall> recall_;
    std::unique_ptr<SinkWatch> watch_;
    std::map<VidPid, ChipEffects> chips_;
    std::map<VidPid, std::unique_ptr<VirtualSink>> sinks_;
};

}  // namespace vocatra::extension
