#include "features/EqResponse.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace vocatra {
namespace {

constexpr double kSampleRate = 48000;
constexpr double kQ = std::numbers::sqrt2 / 2;

double BandDb(const PeakingBand& band, double hz) {
    const double a = std::pow(10.0, band.GainDb / 40);
    const double w0 = 2 * std::numbers::pi * band.Hz / kSampleRate;
    const double alpha = std::sin(w0) / (2 * kQ);
    const double cosW0 = std::cos(w0);
    // z^-1 at the tone's frequency.
    const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * hz / kSampleRate);
    const std::complex<double> numerator =
        (1 + alpha * a) - 2 * cosW0 * z + (1 - alpha * a) * z * z;
    const std::complex<double> denominator =
        (1 + alpha / a) - 2 * cosW0 * z + (1 - alpha / a) * z * z;
    return 20 * std::log10(std::abs(numerator) / std::abs(denominator));
}

}  // namespace

double ResponseDb(std::span<const PeakingBand> bands, double hz) {
    double sum = 0;
    for (const PeakingBand& band : bands) {
        sum += BandDb(band, hz);
    }
    return sum;
}

}  // namespace vocatra
