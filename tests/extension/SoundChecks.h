#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "EffectRenderer.h"
#include "ListeningWeights.h"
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

// Integrated loudness of a stereo sound at 48 kHz in LUFS (ITU-R BS.1770-4): K-weighted mean
// square over 400 ms blocks overlapping by 75 %, gated at -70 LUFS and 10 LU below the ungated
// level.
inline double Loudness(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<double> power(left.size());
    for (const auto* ear : {&left, &right}) {
        KWeighting weighting;
        for (std::size_t n = 0; n < ear->size(); ++n) {
            const double y = weighting((*ear)[n]);
            power[n] += y * y;
        }
    }
    constexpr std::size_t kBlock = 19200;
    constexpr std::size_t kHop = 4800;
    std::vector<double> blocks;
    for (std::size_t start = 0; start + kBlock <= power.size(); start += kHop) {
        double sum = 0;
        for (std::size_t n = start; n < start + kBlock; ++n) {
            sum += power[n];
        }
        blocks.push_back(sum / kBlock);
    }
    const auto lufs = [](double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); };
    const auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t count = 0;
        for (const double block : blocks) {
            if (block > 0 && lufs(block) > gate) {
                sum += block;
                ++count;
            }
        }
        return count == 0 ? 0.0 : sum / static_cast<double>(count);
    };
    const double ungated = gatedMean(-70);
    return ungated == 0 ? -HUGE_VAL : lufs(gatedMean(lufs(ungated) - 10));
}

// Pink noise of about -10 dBFS RMS.
inline std::vector<float> PinkNoise(std::size_t frames, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> white(0, 0.09);
    PinkFilter pink;
    std::vector<float> noise(frames);
    for (float& sample : noise) {
        sample = static_cast<float>(pink(white(random)));
    }
    return noise;
}

// Something like speech: pink noise in syllables of about a fifth of a second, four a second,
// in phrases of two seconds with half a second of silence between them.
inline std::vector<float> SpeechLike(std::size_t frames, unsigned seed, double rate) {
    std::vector<float> sound = PinkNoise(frames, seed);
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / rate;
        const double syllable = std::max(0.0, std::sin(2 * std::numbers::pi * 4 * t));
        const bool pause = std::fmod(t, 2.5) >= 2.0;
        sound[n] *= pause ? 0.0f : static_cast<float>(syllable * syllable);
    }
    return sound;
}

// The true peak of a sound: its largest magnitude when rebuilt at sixteen times the rate with a
// long windowed-sinc interpolator, finer than any limiter's own estimate.
inline float TruePeak(const std::vector<float>& ear) {
    constexpr int kFactor = 4;
    constexpr int kHalf = 32;
    float peak = Peak(ear);
    const int size = static_cast<int>(ear.size());
    for (int n = 0; n + 1 < size; ++n) {
        for (int p = 1; p < kFactor; ++p) {
            const double fraction = static_cast<double>(p) / kFactor;
            double value = 0;
            for (int k = -kHalf + 1; k <= kHalf; ++k) {
                const int at = n + k;
                if (at < 0 || at >= size) {
                    continue;
                }
                const double t = static_cast<double>(k) - fraction;
                const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * t / (kHalf + 1));
                value += ear[static_cast<std::size_t>(at)] * window *
                         std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            }
            peak = std::max(peak, static_cast<float>(std::abs(value)));
        }
    }
    return peak;
}

// The normalised echo density of a response around frame `at` (Abel and Huang): the share of
// samples in a 20 ms window that stand out of its standard deviation, against that share for
// Gaussian noise. About 1 for a diffuse tail, near 0 for separate echoes.
inline double EchoDensity(const std::vector<float>& response, std::size_t at, double rate) {
    const auto half = static_cast<std::size_t>(0.01 * rate);
    const std::size_t from = at > half ? at - half : 0;
    const std::size_t to = std::min(response.size(), at + half);
    double weights = 0;
    double energy = 0;
    for (std::size_t n = from; n < to; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(n - from) /
                                              static_cast<double>(to - from));
        weights += w;
        energy += w * response[n] * response[n];
    }
    const double deviation = std::sqrt(energy / weights);
    double outside = 0;
    for (std::size_t n = from; n < to; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(n - from) /
                                              static_cast<double>(to - from));
        outside += std::abs(response[n]) > deviation ? w : 0;
    }
    return outside / weights / std::erfc(1 / std::numbers::sqrt2);
}

}  // namespace vocatra::extension::checks
