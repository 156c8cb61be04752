#pragma once

#include <pipewire/pipewire.h>

#include <string>

#include "EffectProcessor.h"
#include "SinkWatch.h"

namespace vocatra::extension {

// A chip's virtual 7.1 sink in PipeWire: an eight-channel sink that applications play to and a
// stereo stream into the chip's own sink, scheduled together; the effects are rendered between
// the two on the audio thread. Made, used and destroyed on the PipeWire loop's thread.
class VirtualSink {
  public:
    // The sink's node name, "vocatra.virtual71.d5f2_9001"; its description is the chip's with
    // " — Virtual 7.1".
    VirtualSink(pw_core* core, VidPid chip, const SoundSink& target, const HrtfSet* hrtf,
                const ChipEffects& effects);
    ~VirtualSink();
    VirtualSink(const VirtualSink&) = delete;
    VirtualSink& operator=(const VirtualSink&) = delete;

    // False when PipeWire refused the streams.
    bool Made() const { return capture_ != nullptr && playback_ != nullptr; }
    const std::string& Name() const { return name_; }
    const std::string& TargetName() const { return targetName_; }
    void Set(const ChipEffects& effects) { processor_.Set(effects); }

  private:
    static void OnProcess(void* data);

    std::string name_;
    std::string targetName_;
    EffectProcessor processor_;
    pw_stream* capture_ = nullptr;
    pw_stream* playback_ = nullptr;
    spa_hook captureListener_{};
};

// What the virtual sink is called for a chip.
std::string VirtualSinkName(VidPid chip);

}  // namespace vocatra::extension
