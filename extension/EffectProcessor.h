#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "EffectRenderer.h"
#include "HrtfSet.h"
#include "LoudnessWeight.h"
#include "RoomReverb.h"
#include "SpatialMixer.h"
#include "StereoUpmixWatch.h"
#include "TruePeakLimiter.h"

namespace vocatra::extension {

// Turns the eight channels of the virtual sink into the two of the chip, as the chip's effects
// say: with virtual 7.1 on, each channel heard from its icon's direction through the head-related
// responses, as loud as the down-mix makes it at the icon's default place (SUB from no
// direction); with it off, the sound server's own down-mix; then the room, and a limiter that
// keeps the result below -1 dBTP. A stereo stream that the sound server spread over the eight
// channels is taken as the stereo it is. The effects are set from any thread; the audio thread
// picks them up at its next block and moves to them in ramps of about 10 ms (20 ms for a room).
class EffectProcessor {
  public:
    // Without a response set, virtual 7.1 places the channels by loudness between the ears.
    EffectProcessor(const HrtfSet* hrtf, std::uint32_t sampleRate);

    void Set(const ChipEffects& effects);
    // Writes the block's two ears; `in` holds the eight channels L, R, C, SUB, LS, RS, LB, RB.
    void Process(std::span<const float* const, kFieldChannels> in, float* left, float* right,
                 std::size_t frames);
    // How many frames the output lags the input.
    std::size_t Latency() const { return limiter_.Latency(); }
    // How often the processing found a value that is not a number in its output and started
    // afresh; read from any thread.
    std::uint32_t Resets() const { return resets_; }

  private:
    static constexpr std::size_t kChunk = 256;

    FieldFilters FiltersOf(const ChipEffects& effects) const;
    // Copies a chunk of the eight channels, bounded, with the surround channels weighted by
    // how much of them is the stream's own.
    void TakeChunk(std::span<const float* const, kFieldChannels> in, std::size_t offset,
                   std::size_t frames);
    void StartAfresh(float* left, float* right, std::size_t frames);

    const HrtfSet* hrtf_;
    LoudnessWeight weight_{kMaxHrirTaps};
    std::array<RoomReverb::Setting, kEnvironmentCount> rooms_;
    std::mutex handover_;
    FieldFilters pendingFilters_;
    RoomReverb::Setting pendingRoom_;
    std::atomic<bool> pending_{false};
    std::atomic<std::uint32_t> resets_{0};
    SpatialMixer mixer_;
    RoomReverb reverb_;
    TruePeakLimiter limiter_;
    StereoUpmixWatch upmix_;
    float surround_ = 1;  // 1: all eight channels are heard, 0: only the front pair
    float surroundStep_;
    std::array<std::array<float, kChunk>, kFieldChannels> chunk_{};
};

}  // namespace vocatra::extension
