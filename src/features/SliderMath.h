#pragma once

#include <cstdint>

namespace vocatra {

// Equalizer band sliders: offset 0 is the top of the travel (the highest value). Below the
// middle the values run 512..1024; above it only multiples of 3 from 1026 to 2559, so a pixel
// moves the same distance in both halves.
int BandValueFromOffset(int offset, int travel);
int OffsetFromBandValue(int value, int travel);

// 3D level sliders: top 105 is level 15, top 225 level 0 (with a travel of 120).
inline constexpr int kD3SliderHighestTop = 105;
inline constexpr int kD3SliderLowestTop = 225;
int D3LevelFromTop(int top, int travel);
int D3TopFromLevel(int level, int travel);

}  // namespace vocatra
