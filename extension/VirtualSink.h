#pragma once

#include <pipewire/pipewire.h>

#include <atomic>
#include <functional>
#include <string>

#include "EffectProcessor.h"
#include "ServiceLog.h"
#include "SinkWatch.h"

namespace vocatra::extension {

// A chip's virtual 7.1 sink in PipeWire: an eight-channel sink that applications play to and,
// while the chip's own sink is there, a stereo output into it, scheduled together; the effects
// are rendered between the two on the audio thread. The sink outlives its output, so that the
// applications playing to it stay with it while the chip's sink is away. Made, used and
// destroyed on the PipeWire loop's thread.
class VirtualSink {
  public:
    // The sink's node name, "vocatra.virtual71.d5f2_9001"; its description is that of the
    // chip's sink with " — Virtual 7.1". It has no output until Connect. `dropped` runs, outside
    // PipeWire's callbacks, when PipeWire took the output away. What goes wrong in the
    // processing goes to `log`.
    VirtualSink(pw_core* core, VidPid chip, const SoundSink& chipSink, const HrtfSet* hrtf,
                const ChipEffects& effects, std::function<void()> dropped, const ServiceLog& log);
    ~VirtualSink();
    VirtualSink(const VirtualSink&) = delete;
    VirtualSink& operator=(const VirtualSink&) = delete;

    // False when PipeWire refused the sink.
    bool Made() const { return capture_ != nullptr; }
    const std::string& Name() const { return name_; }
    // Plays into `target` from now on; false when PipeWire refused the output.
    bool Connect(const SoundSink& target);
    // Takes the output down; the sink stays, silent.
    void Disconnect();
    // True while the output plays into the sink named TargetName().
    bool Connected() const { return playback_ != nullptr; }
    // The sink the output was last connected to; empty before that and after Disconnect.
    const std::string& TargetName() const { return targetName_; }
    void Set(const ChipEffects& effects) { processor_.Set(effects); }

  private:
    static void OnCaptured(void* data);
    // The output's cycle: renders the sink's block into it.
    static void OnProcess(void* data);
    static void OnOutputState(void* data, pw_stream_state old, pw_stream_state state,
                              const char* error);
    static void OnOutputDropped(void* data, std::uint64_t count);
    static void OnProcessingReset(void* data, std::uint64_t count);
    void DestroyOutput();

    pw_core* core_;
    pw_loop* loop_;
    pw_loop* audioLoop_;
    std::string name_;
    std::string description_;
    std::string targetName_;
    EffectProcessor processor_;
    pw_stream* capture_ = nullptr;
    pw_stream* playback_ = nullptr;
    // The output as the audio thread sees it: let go of before the output is destroyed.
    std::atomic<pw_stream*> output_{nullptr};
    spa_hook captureListener_{};
    spa_hook playbackListener_{};
    spa_source* dropEvent_ = nullptr;
    bool outputDropped_ = false;
    std::function<void()> dropped_;
    // The audio thread's news of a processing that started afresh, logged on the loop's thread.
    spa_source* resetEvent_ = nullptr;
    std::uint32_t resetsSeen_ = 0;  // by the audio thread
    const ServiceLog& log_;
};

// What the virtual sink is called for a chip; the program finds it by the same name.
std::string VirtualSinkName(VidPid chip);

}  // namespace vocatra::extension
