/*
 * Exercises QtPictureLoader on files each test writes into a temporary folder. The tests check the
 * decoded size and how ImageFor(true) and ImageFor(false) treat transparency in bitmaps and PNGs.
 * They check that pixels come from the bytes read at load time, and that cut, missing, piped or
 * oversized files are refused with a message naming the file. One test also reads the process's
 * memory map to check that no image format plugin was loaded.
 */
#include "qt/QtPictureLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/Text.h"
#include "support/TempFolder.h"
#include "support/UnreadablePictures.h"

namespace vocatra {
namespace {

// The caller must have checked that the result holds a picture; the static cast relies on every
// picture from QtPictureLoader being a QtPicture.
const QtPicture& Decoded(const Result<PicturePtr>& picture) {
    return static_cast<const QtPicture&>(**picture);
}

TEST(QtPictureLoader, KeysOutTheBottomLeftColourOfABitmapForTransparentControls) {
    test::TempFolder folder;
    QImage drawn(4, 3, QImage::Format_RGB32);
    drawn.fill(QColor(255, 0, 255));
    drawn.setPixelColor(1, 1, QColor(10, 200, 30));
    ASSERT_TRUE(drawn.save(QString::fromStdString((folder / "key.bmp").string()), "BMP"));

    QtPictureLoader loader;
    const Result<PicturePtr> picture = loader.Load(folder / "key.bmp");
    ASSERT_TRUE(picture);
    EXPECT_EQ((*picture)->Width(), 4);
    EXPECT_EQ((*picture)->Height(), 3);
    const QImage& keyed = Decoded(picture).ImageFor(true);
    // The bottom-left pixel of this 4 x 3 bitmap is (0, 2), magenta like (0, 0), so keying clears
    // (0, 0) while the green pixel at (1, 1) stays opaque; without keying nothing is cleared.
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(1, 1)), 255);
    EXPECT_EQ(qAlpha(Decoded(picture).ImageFor(false).pixel(0, 0)), 255);
}

TEST(QtPictureLoader, KeepsTheAlphaChannelOfAPng) {
    test::TempFolder folder;
    QImage drawn(2, 2, QImage::Format_ARGB32);
    drawn.fill(QColor(0, 0, 255, 0));
    drawn.setPixelColor(0, 1, QColor(0, 0, 255, 255));
    ASSERT_TRUE(drawn.save(QString::fromStdString((folder / "a.png").string()), "PNG"));

    QtPictureLoader loader;
    const Result<PicturePtr> picture = loader.Load(folder / "a.png");
    ASSERT_TRUE(picture);
    // The bottom-left pixel here is (0, 1), opaque blue: if a PNG were keyed like a bitmap it
    // would turn clear with transparent set, so both modes must give the same alphas.
    for (bool transparent : {false, true}) {
        const QImage& image = Decoded(picture).ImageFor(transparent);
        EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
        EXPECT_EQ(qAlpha(image.pixel(0, 1)), 255);
    }
}

// The file is read once: the pixels come from the bytes read at load time.
TEST(QtPictureLoader, DecodesFromTheBytesReadWhenLoaded) {
    test::TempFolder folder;
    QImage drawn(3, 2, QImage::Format_RGB32);
    drawn.fill(Qt::green);
    ASSERT_TRUE(drawn.save(QString::fromStdString((folder / "once.png").string()), "PNG"));
    QtPictureLoader loader;
    const Result<PicturePtr> picture = loader.Load(folder / "once.png");
    ASSERT_TRUE(picture);
    // Removing the file before the first ImageFor call shows that decoding never goes back to the
    // disk.
    std::filesystem::remove(folder / "once.png");
    EXPECT_TRUE((*picture)->Decodes());
    EXPECT_EQ(Decoded(picture).ImageFor(false).pixelColor(2, 1), QColor(Qt::green));
}

// The extension names the decoder: no image format plugin is loaded to be asked whether it
// reads the file, which would keep every one of them mapped for the whole session.
// (Written out by hand: saving a picture through Qt would load the plugins itself.)
TEST(QtPictureLoader, ReadsAPngWithoutLoadingTheFormatPlugins) {
    test::TempFolder folder;
    // An opaque 2 x 1 PNG: a green pixel, a red one.
    test::WriteBytes(
        folder / "p.png",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x01\x08\x02\0\0\0"
                    "\x7b\x40\xe8\xdd\0\0\0\x0fIDATx\x9c\x63\x60\x38\xc1\xf0\x8b\x81"
                    "\x15\0\x06\xe2\x01\xc8\x40\xc4\x7c\xd7\0\0\0\0IEND\xae\x42\x60\x82",
                    72));
    QtPictureLoader loader;
    const Result<PicturePtr> picture = loader.Load(folder / "p.png");
    ASSERT_TRUE(picture);
    const QImage& image = Decoded(picture).ImageFor(false);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(250, 0, 5));
    EXPECT_EQ(image.format(), QImage::Format_RGB32) << "an opaque picture in the window's pixels";
    // On Linux each mapped file appears in /proc/self/maps, so a loaded plugin would show its
    // folder in this text.
    EXPECT_EQ(test::ReadBytes("/proc/self/maps").find("/imageformats/"), std::string::npos);

    // A file whose extension does not name its format is still read, by its content.
    for (const char* name : {"p.picture", "p"}) {
        // copy_file fails when the target exists, so each pass uses a name of its own.
        std::filesystem::copy_file(folder / "p.png", folder / name);
        const Result<PicturePtr> renamed = loader.Load(folder / name);
        ASSERT_TRUE(renamed) << name;
        EXPECT_EQ(Decoded(renamed).ImageFor(false).pixelColor(1, 0), QColor(250, 0, 5)) << name;
    }
}

TEST(QtPictureLoader, APictureThatCannotBeDecodedIsAnErrorNamingTheFileAndWhy) {
    QtPictureLoader loader;
    // The missing-file case is expected to carry the system's error text for an absent path.
    test::ExpectUnreadablePicturesRefused(loader, u"No such file or directory");
}

// Only the header is read at load time; the pixels come when the picture is first drawn.
TEST(QtPictureLoader, ACutPictureFailsToLoadOrDrawsWhatDecodes) {
    test::TempFolder folder;
    QImage drawn(300, 200, QImage::Format_RGB32);
    drawn.fill(Qt::red);
    ASSERT_TRUE(drawn.save(QString::fromStdString((folder / "whole.png").string()), "PNG"));
    const std::string whole = test::ReadBytes(folder / "whole.png");
    QtPictureLoader loader;
    // Dropping 12 bytes removes exactly an empty final chunk (length, type and CRC, 4 bytes each).
    // Half the file cuts into the pixel data. 40 bytes keeps the 8-byte signature and the 25-byte
    // header chunk and little more. The loader may refuse any of these or load them, so both
    // outcomes are checked.
    for (const std::size_t kept : {whole.size() - 12, whole.size() / 2, std::size_t{40}}) {
        test::WriteBytes(folder / "cut.png", whole.substr(0, kept));
        const Result<PicturePtr> picture = loader.Load(folder / "cut.png");
        if (!picture) {
            EXPECT_NE(picture.error().message.find(FromPath(folder / "cut.png")),
                      std::u16string::npos);
            continue;
        }
        EXPECT_EQ((*picture)->Width(), 300);
        const QImage& image = Decoded(picture).ImageFor(false);
        // A cut picture either decodes to its full header size or not at all, and Decodes must
        // agree with which one happened.
        EXPECT_TRUE(image.isNull() || image.size() == QSize(300, 200)) << kept;
        EXPECT_EQ((*picture)->Decodes(), !image.isNull()) << kept;
    }
}

TEST(QtPictureLoader, RefusesHostileFilesWithoutWaitingOrSizingFromThem) {
    test::TempFolder folder;
    // Opening a FIFO that has no writer for reading blocks, so this case only finishes if the
    // loader refuses the path by its type.
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    // A PNG claiming 9000 x 100 pixels, wider than any skin, with no pixels in it.
    const auto big = [](std::string& out, std::uint32_t value) {
        // Writes the value big-endian: 9000 becomes the bytes 00 00 23 28.
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>(value >> shift));
        }
    };
    const auto chunk = [&big](std::string& out, std::string typeAndData) {
        std::uint32_t crc = 0xFFFFFFFF;
        for (const char c : typeAndData) {
            crc ^= static_cast<unsigned char>(c);
            for (int bit = 0; bit < 8; ++bit) {
                // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
                // polynomial is XORed in only on odd values; this is the bitwise CRC-32 that PNG
                // chunks carry.
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
        }
        // The length field counts only the data, not the 4-byte type: "IHDR" plus 13 bytes of
        // header data gives 13.
        big(out, static_cast<std::uint32_t>(typeAndData.size() - 4));
        out += typeAndData;
        big(out, ~crc);
    };
    std::string header = "IHDR";
    big(header, 9000);
    big(header, 100);
    // These five bytes follow width and height to complete the 13 bytes of header data.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string huge = "\x89PNG\r\n\x1a\n";
    chunk(huge, header);
    // The pixel chunk is empty, so the loader must refuse by the declared width alone rather than
    // by trying to decode pixels.
    chunk(huge, "IDAT");
    chunk(huge, "IEND");
    test::WriteBytes(folder / "huge.png", huge);
    struct Case {
        const char* file;
        std::u16string_view says;
    };
    const Case cases[] = {{"pipe.png", u"not a regular file"},
                          {"huge.png", u"larger than 8192 pixels on a side"}};
    QtPictureLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Result<PicturePtr> picture = loader.Load(folder / c.file);
        ASSERT_FALSE(picture);
        EXPECT_NE(picture.error().message.find(c.says), std::u16string::npos)
            << Utf16ToUtf8(picture.error().message);
        EXPECT_NE(picture.error().message.find(Utf8ToUtf16(c.file)), std::u16string::npos);
    }
}

}  // namespace
}  // namespace vocatra
