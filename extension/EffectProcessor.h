#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "EffectRenderer.h"
#include "HrtfSet.h"
#include "RoomReverb.h"
#include "SpatialMixer.h"

namespace vocatra::extension {

// Turns the eight channels of the virtual sink into the two of the chip, as the chip's effects
// say: with virtual 7.1 on, each channel heard from its icon's direction through the head-related
// responses and scaled by its gain (SUB from no direction); with it off, a plain down-mix; then
// the room. The effects are set from any thread; the audio thread picks them up at its next
// block and moves to them in ramps of about 10 ms (20 ms for a room).
class EffectProcessor {
  public:
    // Without a response set, virtual 7.1 places the channels by loudness between the ears.
    EffectProcessor(const HrtfSet* hrtf, std::uint32_t sampleRate);

    void Set(const ChipEffects& effects);
    // Writes the block's two ears; `in` holds the eight channels L, R, C, SUB, LS, RS, LB, RB.
    void Process(std::span<const float* const, kFieldChannels> in, float* left, float* right,
                 std::size_t frames);

  private:
    FieldFilters FiltersOf(const ChipEffects& effects) const;

    const HrtfSet* hrtf_;
    std::mutex handover_;
    FieldFilters pendingFilters_;
    RoomSound pendingRoom_;
    std::atomic<bool> pending_{false};
    SpatialMixer mixer_;
    RoomReverb reverb_;
};

}  // namespace vocatra::extension
