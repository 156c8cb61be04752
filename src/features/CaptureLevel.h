#pragma once

#include <cstdint>
#include <string_view>

namespace vocatra {

// The level of one recorded block of unsigned 8-bit samples: twice the bar's length times the
// mean distance from silence (128), over 128.
std::uint32_t CaptureLevel(std::string_view block, std::int32_t barLength);

// The level bar's width for a level: 0 for 0, else the widest 10 + 4 j that stays below the
// level in steps (j < level) and within the bar; `current` when not even the first step fits.
std::int32_t LevelBarWidth(std::uint32_t level, std::int32_t barLength, std::int32_t current);

}  // namespace vocatra
