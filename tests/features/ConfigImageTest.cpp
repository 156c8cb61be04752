/*
 * Tests of the configuration image's preset slots and 3D values, and of the slider arithmetic that
 * turns slider positions into band values and 3D levels and back. The image is checked byte by
 * byte at fixed offsets, and the slider functions are checked at sample points and by round trips.
 */
#include "features/ConfigImage.h"

#include <gtest/gtest.h>

#include <vector>

#include "features/SliderMath.h"

namespace vocatra {
namespace {

// Preset n takes 16 bytes from 0x100 + 16·(n−1), so preset 1 is 0x100–0x10F and preset 4 starts at
// 0x130.
std::vector<std::uint8_t> Slot(const ConfigImage& image, int n) {
    const auto* begin = image.Bytes().data() + 0x100 + 16 * (n - 1);
    return {begin, begin + 16};
}

TEST(ConfigImage, PacksTheDefaultBlockAndMarksTheLastSlot) {
    ConfigImage image;
    // The byte just after slot 4 is 0xFF in a fresh image.
    EXPECT_EQ(image.Bytes()[0x140], 0xFF);
    EqBlock block = DefaultEqBlock;
    for (int n = 1; n <= 4; ++n) {
        image.PackEqPreset(n, block);
    }
    const std::vector<std::uint8_t> packed{0x00, 0x04, 0x40, 0x00, 0x04, 0x40, 0x00, 0xE4,
                                           0,    0,    0,    0,    0,    0,    0x00, 0x00};
    // Only slot 4 carries 0x80 in its last byte, and unpacking reports it as the last-slot marker.
    auto last = packed;
    last[15] = 0x80;
    EXPECT_EQ(Slot(image, 1), packed);
    EXPECT_EQ(Slot(image, 3), packed);
    EXPECT_EQ(Slot(image, 4), last);
    EXPECT_FALSE(image.UnpackEqPreset(2).LastSlotMarker);
    EXPECT_TRUE(image.UnpackEqPreset(4).LastSlotMarker);
}

TEST(ConfigImage, UnpackReversesPack) {
    ConfigImage image;
    EqBlock block{{0x123, 0x456, 0x789, 0xABC, 0xDEF}, false, true, false, true, 0x5A, false};
    image.PackEqPreset(2, block);
    EXPECT_EQ(image.UnpackEqPreset(2), block);
}

TEST(ConfigImage, ThreeDValuesFromTheDefaultTableAndBack) {
    ConfigImage image;
    const D3Params defaults = ConfigImage::Load3dDefaults();
    EXPECT_EQ(defaults, (D3Params{false, true, 10, 3, 10, 3}));
    EXPECT_EQ(image.Load3dFromImage(), defaults);
    const D3Params changed{true, false, 15, 0, 7, 9};
    image.Store3dInImage(changed);
    EXPECT_EQ(image.Load3dFromImage(), changed);
    EXPECT_EQ(image.Bytes()[0xA1], 0xBB);  // bits 0..5 of the table's 0x7B kept
}

TEST(SliderMath, BandSlidersMapBothWays) {
    struct Case {
        int offset, value;
    };
    // On a travel of 128, offset 0 gives the top value 0x9FF, 64 gives 1024 and 128 gives 512, and
    // each value maps back to its offset.
    for (const Case c : {Case{0, 0x9FF}, Case{63, 1047}, Case{64, 1024}, Case{128, 512}}) {
        EXPECT_EQ(BandValueFromOffset(c.offset, 128), c.value) << c.offset;
        EXPECT_EQ(OffsetFromBandValue(c.value, 128), c.offset) << c.value;
    }
    // Every offset on these travels is checked, and none may produce 1025.
    for (int travel : {100, 128, 151}) {
        for (int offset = 0; offset <= travel; ++offset) {
            EXPECT_NE(BandValueFromOffset(offset, travel), 1025);
        }
    }
    EXPECT_EQ(BandValueFromOffset(0, 0), 0x9FF);  // a broken skin must not divide by zero
}

TEST(SliderMath, ThreeDSlidersMapBothWays) {
    // Tops from 105 (level 15) to 225 (level 0) span the travel. Top 165 reads as level 8 while
    // level 8 is placed at 161, yet every level survives the round trip.
    EXPECT_EQ(D3LevelFromTop(105, 120), 15);
    EXPECT_EQ(D3LevelFromTop(225, 120), 0);
    EXPECT_EQ(D3LevelFromTop(165, 120), 8);
    EXPECT_EQ(D3TopFromLevel(8, 120), 161);
    for (int level = 0; level <= 15; ++level) {
        EXPECT_EQ(D3LevelFromTop(D3TopFromLevel(level, 120), 120), level);
    }
}

}  // namespace
}  // namespace vocatra
