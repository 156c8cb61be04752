#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "EffectRenderer.h"
#include "SpatialMixer.h"

namespace vocatra::extension::checks {

// The icons' angles (counter-clockwise from the listener's right) of a speaker on the left,
// straight ahead and on the right.
inline constexpr float kLeft = std::numbers::pi_v<float>;
inline constexpr float kAhead = std::numbers::pi_v<float> / 2;
inline constexpr float kRight = 0;

// Virtual 7.1 on, every icon at gain 1 but L, which is at `angleOfL` with `gainOfL`.
inline ChipEffects Field(float angleOfL, float gainOfL = 1.0f, std::uint32_t environment = 0) {
    ChipEffects effects;
    effects.Virtual71 = true;
    effects.Environment = environment;
    std::fill_n(effects.Speakers.begin(), kFieldChannels, 1.0f);
    effects.Speakers[0] = gainOfL;
    effects.Speakers[kFieldChannels] = angleOfL;
    return effects;
}

inline float Peak(const std::vector<float>& ear) {
    float peak = 0;
    for (const float x : ear) {
        peak = std::max(peak, std::abs(x));
    }
    return peak;
}

// The first frame whose level reaches a tenth of the ear's peak.
inline std::size_t Onset(const std::vector<float>& ear) {
    const float peak = Peak(ear);
    return static_cast<std::size_t>(
        std::find_if(ear.begin(), ear.end(), [peak](float x) { return std::abs(x) >= peak / 10; }) -
        ear.begin());
}

// Seconds from frame `direct` until what follows it in both ears is 60 dB below all of it;
// 0 when nothing follows.
inline double TailSeconds(const std::vector<float>& left, const std::vector<float>& right,
                          std::size_t direct, double rate) {
    double total = 0;
    for (std::size_t n = direct; n < left.size(); ++n) {
        total += left[n] * left[n] + right[n] * right[n];
    }
    double remaining = total;
    std::size_t n = direct;
    while (n < left.size() && remaining > total * 1e-6) {
        remaining -= left[n] * left[n] + right[n] * right[n];
        ++n;
    }
    return total == 0 ? 0 : static_cast<double>(n - direct) / rate;
}

// The largest step from one sample to the next in either ear, over frames [from, to), against
// the largest a tone of that frequency makes on its own: 2 A sin(pi f / rate) for amplitude A.
// A parameter that jumped steps by a good part of A at once.
struct Steps {
    float Largest = 0;
    float ToneOwn = 0;
};
inline Steps StepsOf(const std::vector<float>& left, const std::vector<float>& right,
                     std::size_t from, std::size_t to, float tone, float rate) {
    Steps steps;
    float peak = 0;
    for (const auto* ear : {&left, &right}) {
        for (std::size_t n = std::max<std::size_t>(from, 1); n < to && n < ear->size(); ++n) {
            steps.Largest = std::max(steps.Largest, std::abs((*ear)[n] - (*ear)[n - 1]));
            peak = std::max(peak, std::abs((*ear)[n]));
        }
    }
    steps.ToneOwn = 2 * std::sin(std::numbers::pi_v<float> * tone / rate) * peak;
    return steps;
}

}  // namespace vocatra::extension::checks
