#include "features/SliderMath.h"

#include <algorithm>

namespace vocatra {
namespace {

// A skin may give a travel of 0; it must not divide by zero.
int Usable(int travel) {
    return std::max(travel, 1);
}

}  // namespace

int BandValueFromOffset(int offset, int travel) {
    const int b = 1536 - (offset * 1024) / Usable(travel);
    return b <= 1024 ? b : 3 * b - 2049;
}

int OffsetFromBandValue(int value, int travel) {
    const int d = value < 1025 ? value : (value - 1023) / 3 + 1024;
    return travel - ((d - 512) * travel) / 1024;
}

int D3LevelFromTop(int top, int travel) {
    return 15 - ((top - kD3SliderHighestTop) * 15) / Usable(travel);
}

int D3TopFromLevel(int level, int travel) {
    return travel - (level * travel) / 15 + kD3SliderHighestTop;
}

}  // namespace vocatra
