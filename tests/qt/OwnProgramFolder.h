#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/SkinnedWindow.h"
#include "common/Text.h"
#include "qt/QtPictureLoader.h"
#include "qt/QtTextMeasurer.h"
#include "support/TempFolder.h"

namespace vocatra {

// The skinned window of a program folder of the test's own, holding the shipped configuration
// and packs, which the test may change; the screen picks the pack set.
class OwnProgramFolder {
  public:
    explicit OwnProgramFolder(SkinnedWindow::Screen screen = {800, 600, 96}) {
        const std::filesystem::path shipped(VOCATRA_TEST_PROGRAM_DIR);
        for (const char* item : {"AudioConfig.cfg", "Skin", "Language"}) {
            std::filesystem::copy(shipped / item, program_ / item,
                                  std::filesystem::copy_options::recursive);
        }
        LoadAppConfig(config_, FromPath(program_ / "vocatra"), kConfigFileName);
        const Status status = window_.StartUp(screen, DeviceState::Active);
        EXPECT_TRUE(status) << Utf16ToUtf8(status ? u"" : status.error().message);
    }

    const std::filesystem::path& Program() const { return program_.path(); }
    SkinnedWindow& Window() { return window_; }

    // Chooses a language pack by its caption in the Language menu, as the tray menu does.
    void ChooseLanguage(std::u16string_view caption) {
        const auto& items = window_.LanguageMenu().Items;
        const auto item = std::find_if(items.begin(), items.end(),
                                       [caption](const auto& i) { return i.Caption == caption; });
        ASSERT_NE(item, items.end()) << Utf16ToUtf8(caption);
        ASSERT_TRUE(window_.LanguageMenuClick(std::size_t(item - items.begin())));
    }

  private:
    test::TempFolder program_;
    AppConfig config_;
    QtPictureLoader loader_;
    QtTextMeasurer measurer_;
    test::TempFolder choice_;
    SkinnedWindow window_{config_, loader_, measurer_, choice_.path()};
};

}  // namespace vocatra
