#include "features/EqResponse.h"

#include <gtest/gtest.h>

#include <vector>

namespace vocatra {
namespace {

std::vector<PeakingBand> Bands(std::array<double, 5> gains) {
    std::vector<PeakingBand> bands;
    for (std::size_t k = 0; k < gains.size(); ++k) {
        bands.push_back({kEqBandHz[k], gains[k]});
    }
    return bands;
}

struct Known {
    std::array<double, 5> Gains;
    double Hz;
    double Db;
    double Tolerance;
};

TEST(EqResponse, KnownLevels) {
    const Known cases[] = {
        {{0, 0, 0, 0, 0}, 20, 0, 1e-9},         // flat
        {{0, 0, 0, 0, 0}, 12000, 0, 1e-9},      //
        {{0, 0, 12, 0, 0}, 1200, 12, 1e-9},     // a band's gain at its centre
        {{0, 0, 0, 0, -12}, 12000, -12, 1e-9},  //
        {{6, 0, 0, 0, 0}, 60, 6, 1e-9},         //
        {{12, 0, 0, 0, 0}, 12000, 0, 0.05},     // a band far away leaves a tone alone
        {{0, 0, 0, 0, 12}, 60, 0, 0.05},        //
        {{12, 0, 0, 0, 0}, 120, 5.7, 0.1},      // an octave off: about half the gain
        {{12, 12, 12, 12, 12}, 1200, 17, 0.1},  // neighbours add to a band's own gain
    };
    for (const Known& known : cases) {
        EXPECT_NEAR(EqResponse(Bands(known.Gains)).Db(known.Hz), known.Db, known.Tolerance)
            << known.Hz << " Hz";
    }
}

TEST(EqResponse, ACutMirrorsTheBoost) {
    const auto boost = Bands({12, -3, 7, 0, 4.5});
    const auto cut = Bands({-12, 3, -7, 0, -4.5});
    for (double hz : {20.0, 60.0, 250.0, 1000.0, 5000.0, 12000.0, 20000.0}) {
        EXPECT_NEAR(EqResponse(cut).Db(hz), -EqResponse(boost).Db(hz), 1e-9) << hz << " Hz";
    }
}

}  // namespace
}  // namespace vocatra
