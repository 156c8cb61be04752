#include "platform/windows/WicPictureLoader.h"

#include <gtest/gtest.h>

#include "common/Text.h"
#include "support/TempFolder.h"
#include "support/UnreadablePictures.h"
#include "windows/PictureBytes.h"

namespace vocatra {
namespace {

const WicPicture& Decoded(const Result<PicturePtr>& picture) {
    return static_cast<const WicPicture&>(**picture);
}

constexpr std::uint32_t kMagenta = 0xFFFF00FF;
constexpr std::uint32_t kGreen = 0xFF00C800;

TEST(WicPictureLoader, KeysOutTheBottomLeftColourOfABitmapForTransparentControls) {
    test::TempFolder folder;
    // 3 x 2, magenta but for one green pixel in the top row.
    test::WriteBytes(
        folder / "key.BMP",
        test::BmpFile(3, 2, {kMagenta, kGreen, kMagenta, kMagenta, kMagenta, kMagenta}));

    WicPictureLoader loader;
    const Result<PicturePtr> picture = loader.Load(folder / "key.BMP");
    ASSERT_TRUE(picture) << Utf16ToUtf8(picture.error().message);
    EXPECT_EQ((*picture)->Width(), 3);
    EXPECT_EQ((*picture)->Height(), 2);
    EXPECT_TRUE((*picture)->Decodes());
    EXPECT_EQ(Decoded(picture).PixelsFor(false),
              (test::Pixels{kMagenta, kGreen, kMagenta, kMagenta, kMagenta, kMagenta}));
    EXPECT_EQ(Decoded(picture).PixelsFor(true), (test::Pixels{0, kGreen, 0, 0, 0, 0}));
}

TEST(WicPictureLoader, KeepsTheAlphaChannelOfAPngPremultiplied) {
    test::TempFolder folder;
    // Transparent, half-transparent red, opaque blue, opaque green; named as no picture is.
    test::WriteBytes(folder / "a.picture",
                     test::PngFile(2, 2, {0x000000FF, 0x80FF0000, 0xFF0000FF, kGreen}));

    WicPictureLoader loader;
    const Result<PicturePtr> picture = loader.Load(folder / "a.picture");
    ASSERT_TRUE(picture) << Utf16ToUtf8(picture.error().message);
    const test::Pixels premultiplied{0, 0x80800000, 0xFF0000FF, kGreen};
    for (const bool transparent : {false, true}) {
        EXPECT_EQ(Decoded(picture).PixelsFor(transparent), premultiplied) << transparent;
    }
}

TEST(WicPictureLoader, APictureThatCannotBeReadIsAnErrorNamingTheFileAndWhy) {
    WicPictureLoader loader;
    test::ExpectUnreadablePicturesRefused(loader, u"");
    // Wider than any skin: refused before its pixels are decoded.
    test::TempFolder folder;
    test::WriteBytes(folder / "wide.png", test::PngFile(9000, 1, test::Pixels(9000, kGreen)));
    const Result<PicturePtr> wide = loader.Load(folder / "wide.png");
    ASSERT_FALSE(wide);
    EXPECT_NE(wide.error().message.find(u"': larger than 8192 pixels on a side"),
              std::u16string::npos)
        << Utf16ToUtf8(wide.error().message);
}

// Pixels cut short: refused with the file's name (Wine's decoders read them with the header),
// or a picture of the header's size that does not decode, never pixels it does not have.
TEST(WicPictureLoader, APictureCutInItsPixelsFailsToLoadOrToDecode) {
    test::TempFolder folder;
    const std::string whole = test::PngFile(300, 200, test::Pixels(300 * 200, kGreen));
    test::WriteBytes(folder / "cut.png", whole.substr(0, whole.size() / 2));
    WicPictureLoader loader;
    const Result<PicturePtr> picture = loader.Load(folder / "cut.png");
    if (!picture) {
        EXPECT_NE(picture.error().message.find(FromPath(folder / "cut.png")), std::u16string::npos);
        return;
    }
    EXPECT_EQ((*picture)->Width(), 300);
    EXPECT_FALSE((*picture)->Decodes());
    EXPECT_TRUE(Decoded(picture).PixelsFor(true).empty());
}

}  // namespace
}  // namespace vocatra
