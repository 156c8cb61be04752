#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "ui/FormModel.h"

namespace vocatra {

struct RegionRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const RegionRect&) const = default;
};

// A window outline: the union of rectangles, and the bounding box's right and bottom edges.
struct WindowRegion {
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    std::vector<RegionRect> Rects;
};

inline constexpr std::u16string_view kRegionFileName = u"MainForm_Frame.rgn";

// Reads a region data block (little-endian: a 32-byte header of size, type, count, data size
// and bounding box, then `count` rectangles of 16 bytes). A block whose header or count does
// not fit the bytes is refused rather than read past its end.
Result<WindowRegion> ParseRegionData(std::string_view bytes, std::u16string_view fileName);

// Sizes the window to the background picture and, when `regionCut` is not 0, cuts its outline
// to the skin's region file. Gives the region to set, or none for a plain rectangle.
Result<std::optional<WindowRegion>> CutWindowRegion(std::int32_t regionCut,
                                                    const std::filesystem::path& regionFile,
                                                    FormModel& form);

}  // namespace vocatra
