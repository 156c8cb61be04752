#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vocatra::extension {

// A look-ahead limiter on the two ears that keeps the true peak (the peak of the sound between
// the samples too, as a converter rebuilds it) at or below -1 dBTP. It sees each peak 1.5 ms
// before it plays it and lowers the gain over that time, so a peak is never clipped and the
// gain never jumps; the gain then returns over about a tenth of a second. Below the ceiling it
// passes the sound through untouched, only delayed by Latency() frames.
class TruePeakLimiter {
  public:
    explicit TruePeakLimiter(std::uint32_t sampleRate);

    // Limits the block in place.
    void Process(float* left, float* right, std::size_t frames);
    // Forgets all sound and gain reduction.
    void Reset();
    std::size_t Latency() const { return lookAhead_ + kHalfTaps - 2; }

    static constexpr float kCeiling = 0.891251f;  // -1 dB

  private:
    // The true peak is estimated at four times the rate (three points between each two
    // samples) with a windowed-sinc interpolator of 32 taps a point.
    static constexpr std::size_t kTaps = 32;
    static constexpr std::size_t kHalfTaps = kTaps / 2;
    static constexpr std::size_t kBetween = 3;

    // The largest magnitude at and after the middle of the kTaps samples from `window` on.
    float PeakNear(const float* window) const;
    float Smoothed(float wanted);

    std::size_t lookAhead_;
    float release_;
    std::array<std::array<float, kTaps>, kBetween> interpolator_{};
    // The last kTaps input samples of each ear, oldest first from historyAt_ + 1.
    std::array<std::array<float, 2 * kTaps>, 2> history_{};
    std::size_t historyAt_ = 0;
    float reach_ = 1;           // the most the interpolator makes of samples of magnitude 1
    std::size_t loudLeft_ = 0;  // how long a sample that may reach the ceiling stays in view
    // The delayed sound, a ring of each ear.
    std::array<std::vector<float>, 2> delay_;
    std::size_t delayAt_ = 0;
    // The wanted gains of the look-ahead window, for their minimum, as a ring.
    std::vector<float> wanted_;
    std::size_t wantedAt_ = 0;
    float held_ = 1;  // the least of them
    float envelope_ = 1;
    // A moving average over its last `size` values that is exactly 1 when they all are.
    class Average {
      public:
        explicit Average(std::size_t size) : values_(size, 1.0f), sum_(static_cast<double>(size)) {}
        float Next(float value);
        void Reset();

      private:
        std::vector<float> values_;
        std::size_t at_ = 0;
        double sum_;
        std::size_t belowOne_ = 0;
    };
    // The released envelope is averaged twice over half the look-ahead each: its fall to a peak
    // becomes an S-shaped curve, with no corner to spread the sound's spectrum.
    Average firstAverage_;
    Average secondAverage_;
};

}  // namespace vocatra::extension
