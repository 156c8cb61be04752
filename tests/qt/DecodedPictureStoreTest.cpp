/*
 * Checks that a QtPictureLoader given a store folder keeps the decoded pixels of a picture there
 * and hands them back on a later load. The fixture saves a small PNG in a temporary folder and
 * builds a fresh loader for each Load, so only the store folder carries over from one load to the
 * next, as it does from one start to the next. Decoding or drawing a loaded picture is what writes
 * its entry. Pending() tells the two paths apart: true when the picture still has to be decoded,
 * false when its pixels came from the store.
 */
#include "qt/DecodedPictureStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "qt/QtPictureLoader.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

class DecodedPictureStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path Picture() const { return folder_ / "p.png"; }
    std::filesystem::path Store() const { return folder_ / "store"; }

    // Five by four in the given colour, with one fully transparent pixel at (0, 3) so the picture
    // carries alpha.
    static QImage Drawn(QColor colour) {
        QImage drawn(5, 4, QImage::Format_ARGB32);
        drawn.fill(colour);
        drawn.setPixelColor(0, 3, QColor(0, 0, 0, 0));
        return drawn;
    }

    // A failed fatal assertion here returns only from this helper; the calling test goes on.
    void Save(const QImage& image) const {
        ASSERT_TRUE(image.save(QString::fromStdString(Picture().string()), "PNG"));
    }

    // Loads the picture as a new start does, with the store.
    std::shared_ptr<const QtPicture> Load() const {
        // A new loader each time, so nothing held in memory by an earlier loader can answer; only
        // the store folder is shared.
        QtPictureLoader loader(Store());
        Result<PicturePtr> picture = loader.Load(Picture());
        EXPECT_TRUE(picture);
        // Gives null after recording the failure, so a failed load shows up as a failed
        // expectation first.
        return picture ? std::dynamic_pointer_cast<const QtPicture>(*picture) : nullptr;
    }

    // A start that draws the picture, which keeps its pixels in the store.
    void LoadAndDraw() const { Load()->Decode(); }

    // Lists the store folder and expects exactly one file in it; gives an empty path when the
    // folder is empty.
    std::filesystem::path OnlyEntry() const {
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::directory_iterator(Store())) {
            entries.push_back(entry.path());
        }
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? std::filesystem::path() : entries.front();
    }

    // The form the tests expect back for the drawn picture, which has alpha.
    static QImage Expected(QColor colour) {
        return Drawn(colour).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    test::TempFolder folder_;
};

TEST_F(DecodedPictureStoreTest, AnUnchangedPictureIsTakenFromTheStoreWithoutDecoding) {
    Save(Drawn(Qt::red));
    // Nothing has been stored yet, so the first load has to decode.
    ASSERT_TRUE(Load()->Pending());
    LoadAndDraw();

    // Other bytes of the same size under the same modification time: only an entry taken
    // from the store can still give the red pixels.
    struct stat before {};
    // Overwrites one byte in the middle with 0xff, leaving the size as it was, then puts back the
    // old access and modification times. Size and time then still match the entry while the bytes
    // no longer match it.
    ASSERT_EQ(::stat(Picture().c_str(), &before), 0);
    {
        std::fstream file(Picture(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(before.st_size / 2);
        file.put('\xff');
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, Picture().c_str(), times, 0), 0);

    const auto picture = Load();
    EXPECT_FALSE(picture->Pending());
    EXPECT_EQ(picture->ImageFor(false), Expected(Qt::red));
}

TEST_F(DecodedPictureStoreTest, AChangedPictureIsDecodedAnewAndKeptAgain) {
    Save(Drawn(Qt::red));
    LoadAndDraw();
    Save(Drawn(Qt::blue));
    // Leaves the access time alone (UTIME_OMIT) and sets the modification time to 2,000,000,000
    // seconds. The time then differs from the first save even if both saves fall within the same
    // clock tick.
    const timespec later[2] = {{0, UTIME_OMIT}, {2'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Picture().c_str(), later, 0), 0);

    const auto changed = Load();
    // The changed time makes the old entry useless, so this load decodes; drawing it writes a new
    // entry, which the second load takes.
    EXPECT_TRUE(changed->Pending());
    EXPECT_EQ(changed->ImageFor(false), Expected(Qt::blue));
    const auto again = Load();
    EXPECT_FALSE(again->Pending());
    EXPECT_EQ(again->ImageFor(false), Expected(Qt::blue));
}

// An opaque picture is kept in the window's own pixels, which no paint has to convert.
TEST_F(DecodedPictureStoreTest, AnOpaquePictureComesBackInTheWindowsPixels) {
    // Format_RGB32 has no alpha; one pixel at (6, 2) differs, so the comparison checks the content
    // and not only a plain fill.
    QImage opaque(7, 3, QImage::Format_RGB32);
    opaque.fill(QColor(10, 200, 30));
    opaque.setPixelColor(6, 2, QColor(250, 0, 5));
    Save(opaque);
    const QImage decoded = Load()->ImageFor(false);
    ASSERT_EQ(decoded.format(), QImage::Format_RGB32);

    const auto kept = Load();
    EXPECT_FALSE(kept->Pending());
    // The stored copy has to equal the decoded one in format and in every pixel, including the odd
    // one at (6, 2).
    EXPECT_EQ(kept->ImageFor(false), decoded);
    EXPECT_EQ(kept->ImageFor(false).pixelColor(6, 2), QColor(250, 0, 5));
}

TEST_F(DecodedPictureStoreTest, ADamagedEntryIsIgnored) {
    // Four kinds of damage to the one stored entry; in each case the load must ignore the entry
    // and decode the PNG again.
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> damages[] = {
        {"cut short",
         [](const std::filesystem::path& entry) {
             // One byte short of its written length.
             std::filesystem::resize_file(entry, std::filesystem::file_size(entry) - 1);
         }},
        {"a pixel changed (content lost in a crash)",
         [](const std::filesystem::path& entry) {
             std::fstream file(entry, std::ios::in | std::ios::out | std::ios::binary);
             // Same length, last byte overwritten with 0x01.
             file.seekp(-1, std::ios::end);
             file.put('\x01');
         }},
        {"not an entry",
         [](const std::filesystem::path& entry) {
             // Replaced by 200 'x' bytes, so the entry keeps no data of its own.
             std::ofstream(entry, std::ios::binary | std::ios::trunc) << std::string(200, 'x');
         }},
        {"empty",
         [](const std::filesystem::path& entry) { std::filesystem::resize_file(entry, 0); }},
    };
    Save(Drawn(Qt::green));
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        // Each damage starts from an empty store, so OnlyEntry finds the single entry that this
        // draw wrote.
        std::filesystem::remove_all(Store());
        LoadAndDraw();
        damage(OnlyEntry());
        const auto picture = Load();
        EXPECT_TRUE(picture->Pending());
        EXPECT_EQ(picture->ImageFor(false), Expected(Qt::green));
    }
}

TEST_F(DecodedPictureStoreTest, HeldPicturesAreStoredOnlyOnceWritten) {
    Save(Drawn(Qt::red));
    QtPictureLoader loader(Store());
    // With writes held, decoding must leave the store alone until WriteHeldPictures is called.
    loader.HoldStoreWrites();
    const Result<PicturePtr> picture = loader.Load(Picture());
    ASSERT_TRUE(picture);
    std::dynamic_pointer_cast<const QtPicture>(*picture)->Decode();
    // The folder itself must not have been created yet.
    EXPECT_FALSE(std::filesystem::exists(Store()));
    loader.WriteHeldPictures();
    const auto kept = Load();
    EXPECT_FALSE(kept->Pending());
    EXPECT_EQ(kept->ImageFor(false), Expected(Qt::red));
}

TEST_F(DecodedPictureStoreTest, PicturesStillDrawWhenTheStoreCannotBeWritten) {
    // A plain file where the store folder belongs, so the folder can't be created; drawing must
    // still work and each load decodes again.
    std::ofstream(Store()) << "a file where the folder should be";
    Save(Drawn(Qt::red));
    LoadAndDraw();
    const auto picture = Load();
    EXPECT_TRUE(picture->Pending());
    EXPECT_EQ(picture->ImageFor(false), Expected(Qt::red));
}

}  // namespace
}  // namespace vocatra
