/*
 * Turns a block of unsigned 8-bit samples into a level scaled to the bar's length, and turns a
 * level into a bar width that grows from 10 in steps of 4.
 */
#include "features/CaptureLevel.h"

#include <algorithm>
#include <cstdlib>

namespace vocatra {

std::uint32_t CaptureLevel(std::string_view block, std::int32_t barLength) {
    if (block.empty()) {
        return 0;
    }
    std::uint32_t sum = 0;
    for (const char byte : block) {
        sum += static_cast<std::uint32_t>(std::abs(static_cast<std::uint8_t>(byte) - 128));
    }
    // For example, a barLength of 100 and a mean distance of 32 give (2 × 100 × 32) >> 7 = 50. A
    // negative barLength counts as 0, and an empty block has already returned 0, so this never
    // divides by zero.
    const std::uint32_t mean = sum / static_cast<std::uint32_t>(block.size());
    return (2 * static_cast<std::uint32_t>(std::max(barLength, 0)) * mean) >> 7;
}

std::int32_t LevelBarWidth(std::uint32_t level, std::int32_t barLength, std::int32_t current) {
    if (level == 0) {
        return 0;
    }
    if (barLength < 10) {
        return current;
    }
    // With a barLength of 30, byLength is 5. Level 3 gives 10 + 4 × 2 = 18, while level 9 is
    // capped at 10 + 4 × 5 = 30.
    const std::uint32_t byLength = static_cast<std::uint32_t>(barLength - 10) / 4;
    const std::uint32_t steps = std::min(level - 1, byLength);
    return static_cast<std::int32_t>(10 + 4 * steps);
}

}  // namespace vocatra
