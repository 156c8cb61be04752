#pragma once

#include <array>

namespace vocatra {

// Eight speaker gains (L, R, C, SUB, LS, RS, LB, RB), then the same icons' angles in radians.
using SpeakerVector = std::array<float, 16>;

}  // namespace vocatra
