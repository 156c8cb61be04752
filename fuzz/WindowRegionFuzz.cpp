// A skin's window region file on arbitrary bytes: the rectangles read all lie within the bytes,
// and anything else is refused with an error that names the file.
#include <cstdint>
#include <string_view>

#include "FuzzFail.h"
#include "ui/WindowRegion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeaderBytes = 32;
    constexpr std::size_t kRectBytes = 16;
    const auto region = vocatra::ParseRegionData({reinterpret_cast<const char*>(data), size},
                                                 vocatra::kRegionFileName);
    if (!region) {
        vocatra::fuzz::ExpectNamed(region.error(), vocatra::ToPath(vocatra::kRegionFileName));
    } else if (kHeaderBytes + region->Rects.size() * kRectBytes > size) {
        vocatra::fuzz::Fail("more rectangles than the bytes hold");
    }
    return 0;
}
