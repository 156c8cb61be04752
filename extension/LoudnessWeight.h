#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vocatra::extension {

// How loud a short filter makes pink noise to a loudness meter (K-weighted), against the noise
// unfiltered: 1 for a unit impulse. Head-related responses lift the presence range the meter and
// the ear weigh most, so their plain energy would leave the field louder than the down-mix.
class LoudnessWeight {
  public:
    // For filters of up to `taps` taps at 48 kHz.
    explicit LoudnessWeight(std::size_t taps);

    float Energy(std::span<const float> filter) const;

  private:
    // The autocorrelation of pink, K-weighted noise, 1 at lag 0.
    std::vector<float> correlation_;
};

}  // namespace vocatra::extension
