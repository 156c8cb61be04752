#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Result.h"

namespace vocatra::extension {

// The longest head-related impulse response and interaural delay the renderer takes.
inline constexpr std::size_t kMaxHrirTaps = 64;
inline constexpr int kMaxHrirDelay = 63;

// The filters of one source direction: each ear's impulse response and its delay in samples.
struct HrirPair {
    std::array<float, kMaxHrirTaps> Left{};
    std::array<float, kMaxHrirTaps> Right{};
    float DelayLeft = 0;
    float DelayRight = 0;
};

// A set of head-related impulse responses measured around the head in the horizontal plane,
// read from OpenAL Soft's "MinPHR02" files (the "default-48000.mhr" of libopenal-data):
// minimum-phase responses of the left ear with the interaural delays kept apart; the right
// ear is the mirror image.
class HrtfSet {
  public:
    // The error names the file and what is wrong with it.
    static Result<HrtfSet> Load(const std::filesystem::path& file);

    std::uint32_t SampleRate() const { return rate_; }
    std::size_t Taps() const { return taps_; }
    // A source at `azimuth` radians, clockwise from straight ahead (positive to the right), at
    // ear height; between two measured directions the two are blended.
    HrirPair At(float azimuth) const;

  private:
    std::uint32_t rate_ = 0;
    std::size_t taps_ = 0;
    // The horizontal ring, clockwise from straight ahead: left-ear responses and delays.
    std::vector<std::vector<float>> ring_;
    std::vector<float> delays_;
};

// Where Debian's libopenal-data puts its set for 48 kHz.
inline constexpr const char* kSystemHrtfFile = "/usr/share/openal/hrtf/default-48000.mhr";

}  // namespace vocatra::extension
