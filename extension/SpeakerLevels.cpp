#include "SpeakerLevels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SpatialMixer.h"

namespace vocatra::extension {
namespace {

// The window's gain law is 10^(1.8 - 0.02 d) for an icon d pixels from the listener: 63.1 on
// the listener. Its default layout puts the speakers 80 pixels away and SUB 50.
constexpr float kTopGain = 63.0957f;
constexpr float kDefaultGain = 1.58489f;     // 10^0.2
constexpr float kDefaultSubGain = 6.30957f;  // 10^0.8
constexpr std::size_t kSub = 3;

}  // namespace

ChipEffects WithinWindowRange(const ChipEffects& effects) {
    ChipEffects clamped = effects;
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    for (std::size_t c = 0; c < kFieldChannels; ++c) {
        float& gain = clamped.Speakers[c];
        // Written so that a value that is not a number becomes 0 too.
        gain = gain > 0 ? std::min(gain, kTopGain) : 0.0f;
        float& angle = clamped.Speakers[kFieldChannels + c];
        angle = angle > 0 ? std::min(angle, kTurn) : 0.0f;
    }
    return clamped;
}

float SpeakerLevel(std::size_t channel, float gain) {
    const float relative = gain / (channel == kSub ? kDefaultSubGain : kDefaultGain);
    if (!(relative > 1)) {
        return std::max(relative, 0.0f);
    }
    // Past the default place the decibels are compressed: unchanged slope at first, then
    // approaching the ceiling without ever reaching it.
    const float db = 20 * std::log10(relative);
    const float compressed = kSpeakerCeilingDb * (1 - std::exp(-db / kSpeakerCeilingDb));
    return std::pow(10.0f, compressed / 20);
}

}  // namespace vocatra::extension
