#include "TruePeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vocatra::extension {

TruePeakLimiter::TruePeakLimiter(std::uint32_t sampleRate)
    : lookAhead_(std::max<std::size_t>(sampleRate / 1000, 1) * 2),
      release_(1 - std::exp(-1.0f / (0.1f * static_cast<float>(sampleRate)))),
      firstAverage_(lookAhead_ / 2),
      secondAverage_(lookAhead_ / 2) {
    // Point p of 1..3 lies p/4 of the way from the sample before the middle of the history to
    // the one after; a Hann-windowed sinc over the 32 samples around it.
    for (std::size_t p = 0; p < kBetween; ++p) {
        const double fraction = static_cast<double>(p + 1) / (kBetween + 1);
        for (std::size_t k = 0; k < kTaps; ++k) {
            const double t = static_cast<double>(k) - (kHalfTaps - 1) - fraction;
            const double sinc = std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * t / (kHalfTaps + 0.5));
            interpolator_[p][k] = static_cast<float>(sinc * window);
        }
        float reach = 0;
        for (const float tap : interpolator_[p]) {
            reach += std::abs(tap);
        }
        reach_ = std::max(reach_, reach);
    }
    for (auto& ear : delay_) {
        ear.assign(Latency() + 1, 0.0f);
    }
    wanted_.assign(lookAhead_, 1.0f);
}

float TruePeakLimiter::Average::Next(float value) {
    const float leaving = values_[at_];
    values_[at_] = value;
    at_ = at_ + 1 == values_.size() ? 0 : at_ + 1;
    belowOne_ += (value < 1 ? 1 : 0);
    belowOne_ -= (leaving < 1 ? 1 : 0);
    sum_ += static_cast<double>(value) - static_cast<double>(leaving);
    if (belowOne_ == 0) {
        sum_ = static_cast<double>(values_.size());  // no rounding left over
        return 1;
    }
    return static_cast<float>(sum_ / static_cast<double>(values_.size()));
}

void TruePeakLimiter::Average::Reset() {
    std::fill(values_.begin(), values_.end(), 1.0f);
    sum_ = static_cast<double>(values_.size());
    belowOne_ = 0;
    at_ = 0;
}

void TruePeakLimiter::Reset() {
    for (auto& ear : history_) {
        ear.fill(0);
    }
    loudLeft_ = 0;
    for (auto& ear : delay_) {
        std::fill(ear.begin(), ear.end(), 0.0f);
    }
    std::fill(wanted_.begin(), wanted_.end(), 1.0f);
    held_ = 1;
    firstAverage_.Reset();
    secondAverage_.Reset();
    envelope_ = 1;
}

float TruePeakLimiter::PeakNear(const float* window) const {
    float peak = std::abs(window[kHalfTaps - 1]);
    for (const auto& point : interpolator_) {
        float value = 0;
        for (std::size_t k = 0; k < kTaps; ++k) {
            value += point[k] * window[k];
        }
        peak = std::max(peak, std::abs(value));
    }
    return peak;
}

// The gain for the sample that leaves the look-ahead now: the least gain wanted within the
// window (held, so it is in place before the peak and stays until the point after it has
// passed), released gradually, then averaged so that it falls along a smooth curve that ends
// exactly at the peak.
float TruePeakLimiter::Smoothed(float wanted) {
    const float leaving = wanted_[wantedAt_];
    wanted_[wantedAt_] = wanted;
    wantedAt_ = wantedAt_ + 1 == wanted_.size() ? 0 : wantedAt_ + 1;
    // The window's least value changes only when a smaller one comes or the least one leaves.
    if (wanted <= held_) {
        held_ = wanted;
    } else if (leaving == held_) {
        held_ = *std::min_element(wanted_.begin(), wanted_.end());
    }
    const float held = held_;
    envelope_ = held < envelope_ ? held : envelope_ + (held - envelope_) * release_;
    if (envelope_ > 0.99999f && held >= 1) {
        envelope_ = 1;  // released: from here on the gain is exactly 1 again
    }
    return secondAverage_.Next(firstAverage_.Next(envelope_));
}

void TruePeakLimiter::Process(float* left, float* right, std::size_t frames) {
    float* ears[2] = {left, right};
    const std::size_t length = delay_[0].size();
    for (std::size_t n = 0; n < frames; ++n) {
        // The history is kept twice over, so that its last kTaps samples always lie in a row.
        historyAt_ = historyAt_ + 1 == kTaps ? 0 : historyAt_ + 1;
        bool loud = false;
        for (std::size_t e = 0; e < 2; ++e) {
            history_[e][historyAt_] = history_[e][historyAt_ + kTaps] = ears[e][n];
            loud = loud || std::abs(ears[e][n]) * reach_ > kCeiling;
        }
        // No point between samples can pass the ceiling while every sample the interpolator
        // sees is too small for it: then the estimate is skipped.
        loudLeft_ = loud ? kTaps : (loudLeft_ > 0 ? loudLeft_ - 1 : 0);
        float peak = 0;
        if (loudLeft_ > 0) {
            for (std::size_t e = 0; e < 2; ++e) {
                peak = std::max(peak, PeakNear(history_[e].data() + historyAt_ + 1));
            }
        }
        const float gain = Smoothed(peak > kCeiling ? kCeiling / peak : 1.0f);
        for (std::size_t e = 0; e < 2; ++e) {
            delay_[e][delayAt_] = ears[e][n];
            const std::size_t out = delayAt_ + 1 == length ? 0 : delayAt_ + 1;
            ears[e][n] = delay_[e][out] * gain;
        }
        delayAt_ = delayAt_ + 1 == length ? 0 : delayAt_ + 1;
    }
}

}  // namespace vocatra::extension
