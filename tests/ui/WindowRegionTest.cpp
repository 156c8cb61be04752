/*
 * Checks ParseRegionData and CutWindowRegion with region blocks built byte by byte: a 32-byte
 * header of little-endian 32-bit fields, followed by 16-byte rectangles. The tests read bounds and
 * rectangles back and refuse blocks whose header and length disagree. They hold coordinates at the
 * integer limits to kScreenLimit, along with skin and language entries. They also show that the
 * window is sized from the background picture, while a region is cut only when the first argument
 * is 1.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "common/FileBytes.h"
#include "common/IntegerConversion.h"
#include "support/SystemErrors.h"
#include "support/TempFolder.h"
#include "ui/FakeUiPlatform.h"
#include "ui/LanguageTable.h"
#include "ui/MainFormDesign.h"
#include "ui/SkinEntry.h"
#include "ui/WindowRegion.h"

namespace vocatra {
namespace {

// Little-endian: byte i holds bits 8i to 8i+7, lowest first.
std::string U32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[std::size_t(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string Region(std::uint32_t size, std::uint32_t type, std::uint32_t count,
                   const std::vector<RegionRect>& rects) {
    // The header fields in order are the header size, the type, the rectangle count, the rectangle
    // bytes at 16 per rectangle, then the bounds 0,0,700,500. 16*count is 32-bit arithmetic and
    // wraps for large counts.
    std::string bytes = U32(size) + U32(type) + U32(count) + U32(16 * count) + U32(0) + U32(0) +
                        U32(700) + U32(500);
    for (const RegionRect& r : rects) {
        bytes += U32(std::uint32_t(r.Left)) + U32(std::uint32_t(r.Top)) +
                 U32(std::uint32_t(r.Right)) + U32(std::uint32_t(r.Bottom));
    }
    return bytes;
}

TEST(WindowRegion, ReadsTheBoundsAndRectanglesOfARegionBlock) {
    const Result<WindowRegion> region =
        ParseRegionData(Region(32, 1, 2, {{2, 0, 698, 1}, {0, 1, 700, 500}}), u"f.rgn");
    ASSERT_TRUE(region);
    EXPECT_EQ(region->Right, 700);
    EXPECT_EQ(region->Bottom, 500);
    ASSERT_EQ(region->Rects.size(), 2u);
    EXPECT_EQ(region->Rects[0].Left, 2);
    EXPECT_EQ(region->Rects[1].Bottom, 500);
}

// Coordinates at the integer limits are held to what a screen can show, so that nothing made
// of them downstream overflows; the same holds for the packs' places, sizes and font sizes.
TEST(ScreenLimits, ValuesAtTheIntegerLimitsAreHeldToTheScreen) {
    const Result<WindowRegion> region =
        ParseRegionData(Region(32, 1, 1, {{INT32_MIN, INT32_MAX, INT32_MIN, -1}}), u"f.rgn");
    ASSERT_TRUE(region);
    const RegionRect& r = region->Rects[0];
    EXPECT_EQ((std::array{r.Left, r.Top, r.Right, r.Bottom}),
              (std::array{-kScreenLimit, kScreenLimit, -kScreenLimit, -1}));

    const SkinImageEntry skin =
        ParseSkinEntry(u"a.png,2147483647,-2147483648,99999999999,-40000", 1, true);
    // The expected left is kScreenLimit plus kOldLayoutLeft, so the old-layout offset is added to
    // the value after it is held to the limit.
    EXPECT_EQ((std::array{skin.Left, skin.Top}),
              (std::array{kScreenLimit + kOldLayoutLeft, -kScreenLimit + kOldLayoutTop}));
    // Width and height are unsigned: 99999999999 is held at 32767 and -40000 becomes 0.
    EXPECT_EQ((std::array{skin.Width, skin.Height}), (std::array{32767u, 0u}));

    const Result<LanguageEntry> label =
        ParseLanguageEntry(u"Text,-1,2147483647,Face,2147483647,-2147483648", 1, false);
    ASSERT_TRUE(label);
    // Colours are not held to any limit: -1 and 2147483647 come back as given, while the font size
    // and the left are held to the limit.
    EXPECT_EQ(label->ColorUp, Colour(-1));
    EXPECT_EQ(label->ColorDown, Colour(2147483647));
    EXPECT_EQ(label->FontSize, kScreenLimit);
    EXPECT_EQ(label->Left, -kScreenLimit);
}

TEST(WindowRegion, RefusesBlocksThatDoNotFitTheirFile) {
    const std::string good = Region(32, 1, 2, {{2, 0, 698, 1}, {0, 1, 700, 500}});
    // A count of 0xFFFFFFFF with one rectangle present must be refused as short; its rectangle
    // byte field wraps to 0xFFFFFFF0.
    const std::pair<std::string, std::u16string_view> cases[] = {
        {good.substr(0, 31), u"shorter than its header"},
        {good.substr(0, good.size() - 1), u"fewer rectangles than its header counts"},
        {Region(32, 1, 0xFFFFFFFFu, {{0, 0, 1, 1}}), u"fewer rectangles than its header counts"},
        {Region(40, 1, 1, {{0, 0, 1, 1}}), u"not a rectangle region"},
        {Region(32, 2, 1, {{0, 0, 1, 1}}), u"not a rectangle region"},
    };
    for (const auto& [bytes, reason] : cases) {
        const Result<WindowRegion> region = ParseRegionData(bytes, u"Skin/Dark/MainForm_Frame.rgn");
        ASSERT_FALSE(region);
        // Each error names both the file and the reason.
        EXPECT_NE(region.error().message.find(u"Skin/Dark/MainForm_Frame.rgn"),
                  std::u16string::npos);
        EXPECT_NE(region.error().message.find(reason), std::u16string::npos);
    }
}

TEST(WindowRegion, SizesTheWindowToTheBackgroundAndCutsOnlyWhenAsked) {
    test::TempFolder folder;
    FormModel form = BuildMainForm();
    // The background is a fake picture of 640 by 400.
    form.Get("MainFormImage").Image = std::make_shared<test::FakePicture>(640, 400);

    // With mode 0 a missing region file is no error: the result holds an empty optional.
    auto plain = CutWindowRegion(0, folder / "missing.rgn", form);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_value());
    EXPECT_EQ(form.Width(), 640);
    EXPECT_EQ(form.Height(), 400);

    // With mode 1 the same missing file is an error that carries the system's text for a missing
    // file.
    const auto missing = CutWindowRegion(1, folder / "missing.rgn", form);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find(u"missing.rgn': " + SystemErrorText(test::kFileMissing)),
              std::u16string::npos);

    test::WriteBytes(folder / "frame.rgn", Region(32, 1, 1, {{0, 0, 700, 500}}));
    auto cut = CutWindowRegion(1, folder / "frame.rgn", form);
    ASSERT_TRUE(cut);
    ASSERT_TRUE(cut->has_value());
    EXPECT_EQ((*cut)->Rects.size(), 1u);
    // The 700 of the region's bounds does not resize the window; the 640 of the background stays.
    EXPECT_EQ(form.Width(), 640);
}

}  // namespace
}  // namespace vocatra
