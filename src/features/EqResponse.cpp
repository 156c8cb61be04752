/*
 * Works out each band's peaking filter once, as numerator and denominator polynomials in phi =
 * sin²(w/2) at a 48 kHz rate. Db then evaluates them for any tone, multiplies the bands' power
 * ratios together and converts the product to decibels once.
 */
#include "features/EqResponse.h"

#include <cmath>
#include <numbers>

namespace vocatra {
namespace {

constexpr double kSampleRate = 48000;
constexpr double kQ = std::numbers::sqrt2 / 2;

}  // namespace

EqResponse::EqResponse(std::span<const PeakingBand> bands) {
    for (const PeakingBand& band : bands) {
        // With a gain of +6 dB, a is about 1.41. The numerator uses alpha·a and the denominator
        // alpha/a, so a cut swaps them and mirrors a boost.
        const double a = std::pow(10.0, band.GainDb / 40);
        const double w0 = 2 * std::numbers::pi * band.Hz / kSampleRate;
        const double alpha = std::sin(w0) / (2 * kQ);
        const double b1 = -2 * std::cos(w0);
        // c0 + b1 + c2 = 2 - 2 cos w0, taken from the half angle's sine to keep its digits.
        const double halfSine = std::sin(w0 / 2);
        const double sum = 4 * halfSine * halfSine;
        // b1 and the sum c0 + b1 + c2 are the same for the numerator and the denominator; only c0
        // and c2 differ.
        const auto squared = [b1, sum](double c0, double c2) {
            return SquaredTerms{sum * sum, -4 * (c0 * b1 + 4 * c0 * c2 + b1 * c2), 16 * c0 * c2};
        };
        filters_.push_back(
            {squared(1 + alpha * a, 1 - alpha * a), squared(1 + alpha / a, 1 - alpha / a)});
    }
}

double EqResponse::Db(double hz) const {
    // At 12 kHz, phi is sin²(π/4) = 0.5. Multiplying the power ratios adds the bands' dB values,
    // which is why 10 log10 is used.
    const double halfSine = std::sin(std::numbers::pi * hz / kSampleRate);
    const double phi = halfSine * halfSine;
    double ratio = 1;
    for (const Filter& filter : filters_) {
        ratio *= filter.Numerator.At(phi) / filter.Denominator.At(phi);
    }
    return 10 * std::log10(ratio);
}

}  // namespace vocatra
