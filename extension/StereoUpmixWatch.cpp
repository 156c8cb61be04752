#include "StereoUpmixWatch.h"

namespace vocatra::extension {
namespace {

enum Channel { kFl, kFr, kFc, kLfe, kSl, kSr, kRl, kRr };

// Below about -120 dBFS a sample: silence.
constexpr double kSilence = 1e-12;

struct Pair {
    double xx = 0;
    double yy = 0;
    double xy = 0;
};

Pair Sums(const float* x, const float* y, std::size_t frames) {
    Pair sums;
    for (std::size_t n = 0; n < frames; ++n) {
        sums.xx += static_cast<double>(x[n]) * x[n];
        sums.yy += static_cast<double>(y[n]) * y[n];
        sums.xy += static_cast<double>(x[n]) * y[n];
    }
    return sums;
}

// Whether y is x scaled by a factor within [low, high] (both silent counts), to the precision
// of the sound server's float arithmetic and its resampler, which treats every channel alike.
bool ScaledCopy(const Pair& s, std::size_t frames, double low, double high) {
    const double silence = kSilence * static_cast<double>(frames);
    if (s.xx <= silence || s.yy <= silence) {
        return s.xx <= silence && s.yy <= silence;
    }
    const double factor = s.xy / s.xx;
    const double residual = s.yy - factor * s.xy;  // what of y the scaled x leaves unexplained
    return factor >= low && factor <= high && residual <= 1e-5 * s.yy;
}

}  // namespace

void StereoUpmixWatch::Look(std::span<const float* const, kFieldChannels> in, std::size_t frames) {
    const Pair fronts = Sums(in[kFl], in[kFr], frames);
    if (fronts.xx + fronts.yy <= kSilence * static_cast<double>(frames)) {
        return;
    }
    const bool sides = ScaledCopy(Sums(in[kFl], in[kSl], frames), frames, 0.25, 2) &&
                       ScaledCopy(Sums(in[kFr], in[kSr], frames), frames, 0.25, 2);
    // The rears: the fronts' difference in opposite phase, copies of the fronts, or nothing.
    const bool rears = ScaledCopy(Sums(in[kRl], in[kRr], frames), frames, -2, -0.25) ||
                       (ScaledCopy(Sums(in[kFl], in[kRl], frames), frames, 0.25, 2) &&
                        ScaledCopy(Sums(in[kFr], in[kRr], frames), frames, 0.25, 2));
    upmixed_ = sides && rears;
}

}  // namespace vocatra::extension
