/*
 * Checks that RenderedTextStore carries measured caption sizes and drawn caption pixels from one
 * run to the next through a file. It also checks that a damaged, foreign or empty file, or one
 * written before a font appeared, yields nothing and is then written afresh. Each Fill stands for
 * a whole run: a store opens the file, keeps a size and an image, saves and is destroyed. A fresh
 * store on the same path stands for the next run.
 */
#include "qt/RenderedTextStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

class RenderedTextStoreTest : public ::testing::Test {
  protected:
    // Parent folders do not exist before the first save, so the store has to create them.
    std::filesystem::path File() const { return folder_ / "cache" / "captions"; }

    static QImage Drawn() {
        QImage drawn(7, 3, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(QColor(10, 20, 30, 200));
        drawn.setPixelColor(6, 2, QColor(250, 0, 0));
        return drawn;
    }

    // A run that measures and draws a caption, then keeps them.
    void Fill() const {
        RenderedTextStore store(File());
        store.KeepSize("size", TextSize{41, 13});
        store.KeepPixels("pixels", Drawn());
        store.Save();
    }

    static void ExpectKept(RenderedTextStore& store) {
        const std::optional<TextSize> size = store.FindSize("size");
        ASSERT_TRUE(size);
        EXPECT_EQ(size->Width, 41);
        EXPECT_EQ(size->Height, 13);
        EXPECT_EQ(store.FindPixels("pixels"), Drawn());
    }

    test::TempFolder folder_;
    // Declared after folder_ so the folder exists first; pointing XDG_DATA_HOME into the temporary
    // folder puts the user's fonts folder at folder_/fonts, which the font test below creates.
    test::ScopedEnvironment fonts_{"XDG_DATA_HOME", folder_.path().c_str()};
};

TEST_F(RenderedTextStoreTest, WhatARunKeptUntilItSavedTheNextRunFinds) {
    Fill();
    RenderedTextStore store(File());
    ExpectKept(store);
    EXPECT_FALSE(store.FindSize("pixels"));  // the kinds do not mix
    EXPECT_TRUE(store.FindPixels("size").isNull());
    EXPECT_TRUE(store.FindPixels("other").isNull());
    store.KeepSize("first frame", TextSize{5, 6});
    store.Save();
    // The next run finds "first frame" but not "later": only the first Save made through this
    // store reaches the file.
    store.KeepSize("later", TextSize{7, 8});
    store.Save();
    RenderedTextStore next(File());
    ExpectKept(next);
    EXPECT_TRUE(next.FindSize("first frame"));
    EXPECT_FALSE(next.FindSize("later"));
}

TEST_F(RenderedTextStoreTest, ADamagedOrForeignFileIsIgnoredAndMadeAgain) {
    const auto overwrite = [](const std::filesystem::path& file, std::streamoff at, char byte) {
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        // A negative offset counts from the end, so -1 overwrites the last byte; 0 overwrites the
        // first.
        bytes.seekp(at, at < 0 ? std::ios::end : std::ios::beg);
        bytes.put(byte);
    };
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> damages[] = {
        {"cut short",
         [](const std::filesystem::path& file) {
             std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
         }},
        {"a pixel changed (content lost in a crash)",
         [&](const std::filesystem::path& file) { overwrite(file, -1, '\x01'); }},
        {"another program's file",
         [&](const std::filesystem::path& file) { overwrite(file, 0, 'X'); }},
        {"not such a file at all",
         [](const std::filesystem::path& file) {
             std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(300, 'x');
         }},
        {"empty", [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 0); }},
        {"made before a font was installed",
         [this](const std::filesystem::path&) {
             // The file is left intact; only the fonts folder changes after the save, and that
             // alone must make the saved captions unusable.
             std::filesystem::create_directories(folder_ / "fonts" / "added");
         }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        // Each pass starts without a fonts folder, so the font case is the only one where fonts
        // change after Fill.
        std::filesystem::remove_all(folder_ / "fonts");
        Fill();
        damage(File());
        {
            RenderedTextStore damaged(File());
            EXPECT_FALSE(damaged.FindSize("size"));
            EXPECT_TRUE(damaged.FindPixels("pixels").isNull());
        }
        // A second Fill over the refused file must store everything again, as the next store then
        // finds it.
        Fill();
        RenderedTextStore again(File());
        ExpectKept(again);
    }
}

}  // namespace
}  // namespace vocatra
