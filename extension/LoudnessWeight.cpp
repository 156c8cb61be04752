/*
 * Builds once the normalized autocorrelation of a pink-then-K-weighted impulse response 65536
 * samples long; Energy takes a filter's quadratic form against it, its output power on that noise
 * relative to the noise itself.
 */
#include "LoudnessWeight.h"

#include <algorithm>

#include "ListeningWeights.h"

namespace vocatra::extension {

LoudnessWeight::LoudnessWeight(std::size_t taps) : correlation_(taps) {
    // The weighting's impulse response, long enough for the pink filter's slowest pole to die.
    constexpr std::size_t kLength = 1 << 16;
    std::vector<double> response(kLength);
    PinkFilter pink;
    KWeighting weighting;
    for (std::size_t n = 0; n < kLength; ++n) {
        response[n] = weighting(pink(n == 0 ? 1.0 : 0.0));
    }
    std::vector<double> sums(taps);
    for (std::size_t lag = 0; lag < taps; ++lag) {
        for (std::size_t n = 0; n + lag < kLength; ++n) {
            sums[lag] += response[n] * response[n + lag];
        }
    }
    for (std::size_t lag = 0; lag < taps; ++lag) {
        correlation_[lag] = static_cast<float>(sums[lag] / sums[0]);
    }
}

float LoudnessWeight::Energy(std::span<const float> filter) const {
    const std::size_t taps = std::min(filter.size(), correlation_.size());
    float energy = 0;
    for (std::size_t i = 0; i < taps; ++i) {
        // The correlation is symmetric, so each off-diagonal pair is counted twice from the upper
        // triangle; a unit impulse gives 1. Taps beyond the table are ignored.
        float row = correlation_[0] * filter[i];
        for (std::size_t j = i + 1; j < taps; ++j) {
            row += 2 * correlation_[j - i] * filter[j];
        }
        energy += filter[i] * row;
    }
    return energy;
}

}  // namespace vocatra::extension
