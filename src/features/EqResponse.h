#pragma once

#include <array>
#include <span>
#include <vector>

namespace vocatra {

// The centres of the five equalizer bands, lowest first.
inline constexpr std::array<double, 5> kEqBandHz{60, 300, 1200, 3600, 12000};

// One band as the chip is taken to apply it: a peaking filter of the audio EQ cookbook (RBJ)
// at the band's centre, of a width that covers the two octaves or so between neighbours.
struct PeakingBand {
    double Hz = 0;
    double GainDb = 0;
};

// The level in dB that the bands together give a tone: each band's gain exactly at its
// centre, fading towards 0 dB away from it; a cut mirrors a boost of the same size. The bands'
// filters are worked out once, for a curve of many tones.
class EqResponse {
  public:
    explicit EqResponse(std::span<const PeakingBand> bands);
    double Db(double hz) const;

  private:
    // A band's squared magnitude over phi = sin^2(w / 2), the cookbook's form that stays exact
    // at low frequencies: Constant + Once phi + Twice phi^2, for its numerator and denominator.
    struct SquaredTerms {
        double Constant, Once, Twice;
        double At(double phi) const { return Constant + (Once + Twice * phi) * phi; }
    };
    struct Filter {
        SquaredTerms Numerator, Denominator;
    };
    std::vector<Filter> filters_;
};

}  // namespace vocatra
