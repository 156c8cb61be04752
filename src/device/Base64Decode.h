#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vocatra {

// Standard base64 with "=" padding into `output`. 0 decoded (`length` is set); 1 the length
// is not a positive multiple of 4; 2 the text would not leave room in `output`; 3 a character
// outside the alphabet, or an "=" anywhere but the end of the last group.
int DecodeBase64(std::span<const std::uint8_t> text, std::span<std::uint8_t> output,
                 std::size_t& length);

}  // namespace vocatra
