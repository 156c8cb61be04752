#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vocatra {

// The set of skin and language packs made for a screen of that size: "1920x1080/" above
// 1920 x 1080 pixels, "1366x768/" above 1366 x 768, "960x540/" above 960 x 540, else none.
std::u16string ResolutionFolderFor(std::int64_t screenWidth, std::int64_t screenHeight);

// The packs of a folder, without the sets for other screen sizes that the top level holds
// beside the packs of its own.
std::vector<std::u16string> PacksIn(const std::filesystem::path& folder);

}  // namespace vocatra
