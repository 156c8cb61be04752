#pragma once

#include <array>
#include <span>

namespace vocatra {

// The centres of the five equalizer bands, lowest first.
inline constexpr std::array<double, 5> kEqBandHz{60, 300, 1200, 3600, 12000};

// One band as the chip is taken to apply it: a peaking filter of the audio EQ cookbook (RBJ)
// at the band's centre, of a width that covers the two octaves or so between neighbours.
struct PeakingBand {
    double Hz = 0;
    double GainDb = 0;
};

// The level in dB that the bands together give a tone of `hz`: each band's gain exactly at its
// centre, fading towards 0 dB away from it; a cut mirrors a boost of the same size.
double ResponseDb(std::span<const PeakingBand> bands, double hz);

}  // namespace vocatra
