#pragma once

#include <cstdint>
#include <string_view>

#include "common/Result.h"

namespace vocatra {

// Leading white space skipped, an optional sign, then decimal digits up to the first other
// character; no digits give 0. Values beyond 32 bits saturate.
std::int32_t LenientToInt(std::u16string_view text);

// The whole text must be a decimal integer that fits 32 bits; otherwise the error
// "'<text>' is not a valid integer value".
Result<std::int32_t> StrictToInt(std::u16string_view text);

// Places and sizes that packs and region files give are held to what a screen can show, so
// that no sum or product made of them downstream can overflow.
inline constexpr std::int32_t kScreenLimit = 32767;
constexpr std::int32_t ClampToScreen(std::int32_t value) {
    return value < -kScreenLimit ? -kScreenLimit : value > kScreenLimit ? kScreenLimit : value;
}

// As StrictToInt, and also "0x" (or "0X") followed by hexadecimal digits only, as profiles write
// their band values; the same error otherwise.
Result<std::int32_t> StrictToIntOrHex(std::u16string_view text);

}  // namespace vocatra
