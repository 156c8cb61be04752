#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vocatra::test {

// Pixels as 0xAARRGGBB, rows top down.
using Pixels = std::vector<std::uint32_t>;

// A PNG of 8-bit RGBA pixels, its image data stored without compression.
std::string PngFile(int width, int height, const Pixels& pixels);
// A 24-bit bottom-up BMP of the pixels' colours.
std::string BmpFile(int width, int height, const Pixels& pixels);

}  // namespace vocatra::test
