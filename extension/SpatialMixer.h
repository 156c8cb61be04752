#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "HrtfSet.h"

namespace vocatra::extension {

// The virtual sink's channels, in the order of the speaker icons: L, R, C, SUB, LS, RS, LB, RB
// (front left and right, centre, low frequencies, side left and right, rear left and right).
inline constexpr std::size_t kFieldChannels = 8;

// One channel's way to the two ears: each ear's response, already scaled by the channel's
// gain, and its delay in whole samples.
struct ChannelFilter {
    std::array<float, kMaxHrirTaps> Left{};
    std::array<float, kMaxHrirTaps> Right{};
    int DelayLeft = 0;
    int DelayRight = 0;
    std::size_t Taps = 1;
};
using FieldFilters = std::array<ChannelFilter, kFieldChannels>;

// Renders the eight channels to two ears through one filter per channel and ear. New filters
// never take over at once: the old and the new run side by side for the fade while the output
// moves from one to the other, so a turn, a drag or a switch is heard without a click. A target
// set during a fade waits for that fade to end, and only the latest one is kept. Silence in,
// once the filters have nothing left of earlier sound, costs nothing.
class SpatialMixer {
  public:
    explicit SpatialMixer(std::size_t fadeFrames);

    // Called on the audio thread.
    void SetTarget(const FieldFilters& filters);
    // Adds the block's two ears to `left` and `right`.
    void Process(std::span<const float* const, kFieldChannels> in, float* left, float* right,
                 std::size_t frames);

    // Forgets the sound heard so far; the filters stay.
    void Reset();

    bool Fading() const { return fading_; }

  private:
    static constexpr std::size_t kHistory = kMaxHrirDelay + kMaxHrirTaps;
    static constexpr std::size_t kBlock = 256;

    void ProcessSegment(std::span<const float* const, kFieldChannels> in, std::size_t offset,
                        float* left, float* right, std::size_t frames);
    // Adds one filter set's output, weighted from `from` by `step` a sample.
    void Render(const FieldFilters& filters, std::size_t frames, float from, float step,
                float* left, float* right);

    std::size_t fadeFrames_;
    FieldFilters current_{};
    FieldFilters next_{};
    FieldFilters waiting_{};
    bool fading_ = false;
    bool targetWaiting_ = false;
    std::size_t fadeDone_ = 0;
    std::size_t silentFrames_ = 0;  // how long all input has been zero
    // Per channel: the last kHistory input samples, then the block being rendered.
    std::array<std::vector<float>, kFieldChannels> history_;
};

}  // namespace vocatra::extension
