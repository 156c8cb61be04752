/*
 * Tests SkinnedWindow against a temporary program folder that the fixture fills with a program
 * config, three skins (one holding a non-integer value), a root language file, three language
 * packs and a user config that names Grey. Each test calls StartUp with a screen and a device
 * state before it touches the menus. It then checks what the form shows, which menu item is
 * checked, and what the window writes back to user/AudioConfig.cfg. Some tests add a 1920x1080
 * subfolder to show how the set for the screen is picked.
 */
#include "app/SkinnedWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/Diagnostics.h"
#include "common/IniProfile.h"
#include "common/Text.h"
#include "support/TempFolder.h"
#include "ui/FakeUiPlatform.h"

namespace vocatra {
namespace {

using test::WriteBytes;

// Appended to both good skins so that they differ only in their Main section; the tests expect the
// form width to be the first number in the MainFormImage name (700 for Grey, 819 for Blue).
constexpr std::string_view kLayout =
    "[EQ]\nBack_EQImage=eq_400x390.png,392,104\nEQSlider=160,200\n"
    "[Mic]\nMicSlider=160,200\nMicProgressLength=300\n"
    "[Virtual7ch1]\nVirtualCenter=500,240,100\n";

// A program folder with two good skins, one broken skin and two language packs.
class SkinnedWindowTest : public ::testing::Test {
  protected:
    SkinnedWindowTest() {
        // German and Swiss both map to the caption Deutsch, which the duplicate-name test relies
        // on.
        Write("AudioConfig.cfg",
              "[Skin]\nSkinFolderName=Skin\nRegionCut=0\n[Language]\nLanguageFolderName=Language\n"
              "[Simple]\nEnable=0\n[Version]\nBee=1\n"
              "[MultiLanguageFolderMap]\nEnglish=English\nGerman=Deutsch\nSwiss=Deutsch\n");
        Write("Skin/Blue/SkinSetting.ini",
              "[Main]\nMainFormImage=blue_819x513.png\nBevelLine=0\n" + std::string(kLayout));
        Write("Skin/Grey/SkinSetting.ini",
              "[Main]\nMainFormImage=grey_700x400.png\nBevelLine=0\n" + std::string(kLayout));
        // "wide" is not an integer, so loading this skin fails; it sorts between Blue and Grey and
        // so becomes skin menu item 1.
        Write("Skin/Broken/SkinSetting.ini", "[EQ]\nEQSlider=160,wide\n");
        // The root file supplies captions when no language is stored: LabelMenu1 fills Menu1Label,
        // and LabelUnactive fills DeviceActiveLabel while the device is Absent.
        Write("Language/Language.ini", "[Main]\nLabelMenu1=Keep\nLabelUnactive=Absent\n");
        Write("Language/English/Language.ini", "[Main]\nLabelMenu1=Save\n");
        Write("Language/German/Language.ini", "[Main]\nLabelMenu1=Speichern\n");
        Write("Language/Swiss/Language.ini", "[Main]\nLabelMenu1=Spychere\n");
        // Grey is stored and the language is left empty, so a plain startup shows Grey with the
        // root language file.
        Write("user/AudioConfig.cfg", "[Skin]\nDefaultSkin=Grey\n[Language]\nDefaultLanguage=\n");
        // A test that rewrites AudioConfig.cfg must call this again for the change to take effect,
        // as the last test does.
        LoadAppConfig(config, FromPath(folder.path() / "vocatra"), kConfigFileName);
    }

    // Creating the parent folders first lets tests write nested paths such as Skin/1920x1080/Grey.
    void Write(const std::string& name, std::string_view text) {
        std::filesystem::create_directories((folder / name).parent_path());
        WriteBytes(folder / name, text);
    }
    // Reads back what the window stored in the user config, which is where the user folder below
    // points it.
    std::u16string Stored(std::u16string_view section, std::u16string_view key) {
        return ReadIniString(folder / "user/AudioConfig.cfg", section, key, 127);
    }

    test::TempFolder folder;
    AppConfig config;
    test::FakePictureLoader loader;
    test::FakeTextMeasurer measurer;
    SkinnedWindow window{config, loader, measurer, folder / "user"};
    // 1024x768 is smaller than the 1920x1080 sets, so the root skin and language folders are used.
    SkinnedWindow::Screen screen{1024, 768, 96};
};

TEST_F(SkinnedWindowTest, StartsWithTheStoredSkinAndWithoutAStoredLanguageReadsTheSetsOwnFile) {
    ASSERT_TRUE(window.StartUp(screen, DeviceState::Absent));
    EXPECT_EQ(window.ResolutionFolder(), u"");  // no "960x540" set of the stored skin
    ASSERT_EQ(window.SkinMenu().Items.size(), 3u);
    EXPECT_EQ(window.SkinMenu().Items[0].Caption, u"Blue");
    EXPECT_TRUE(window.SkinMenu().Items[2].Checked);
    ASSERT_EQ(window.LanguageMenu().Items.size(), 3u);
    EXPECT_EQ(window.LanguageMenu().Items[1].Caption, u"Deutsch");
    EXPECT_TRUE(window.LanguageMenu().Items[0].Checked);
    EXPECT_FALSE(window.CloseOffered());
    EXPECT_EQ(window.Form().Width(), 700);
    EXPECT_EQ(window.Form().Get("Menu1Label").Caption, u"Keep");
    EXPECT_EQ(window.Form().Get("DeviceActiveLabel").Caption, u"Absent");
    EXPECT_TRUE(window.Form().Get("Back_EQImage").Visible);
    EXPECT_FALSE(window.Form().Get("BeeCheckBox").Visible);
    // Page 4 hides the EQ image and shows the Bee check box, which the [Version] Bee=1 setting
    // enables.
    ASSERT_TRUE(window.SelectPage(4));
    EXPECT_FALSE(window.Form().Get("Back_EQImage").Visible);
    EXPECT_TRUE(window.Form().Get("BeeCheckBox").Visible);
}

// The same folder yields three menu items on the small screen but only the 1920x1080 entries on a
// 1920x1200 screen, where Grey stays checked and the form takes the 1024 width of the big image.
TEST_F(SkinnedWindowTest, PicksTheSetForTheScreenAndLeavesTheOtherSetsOutOfTheMenus) {
    Write("Skin/1920x1080/Grey/SkinSetting.ini",
          "[Main]\nMainFormImage=big_1024x641.png\nBevelLine=0\n" + std::string(kLayout));
    Write("Language/1920x1080/English/Language.ini", "[Main]\nLabelMenu1=Save\n");
    SkinnedWindow small{config, loader, measurer, folder / "user"};
    ASSERT_TRUE(small.StartUp(screen, DeviceState::Absent));
    EXPECT_EQ(small.SkinMenu().Items.size(), 3u);
    EXPECT_EQ(small.LanguageMenu().Items.size(), 3u);

    ASSERT_TRUE(window.StartUp({1920, 1200, 96}, DeviceState::Absent));
    EXPECT_EQ(window.ResolutionFolder(), u"1920x1080/");
    ASSERT_EQ(window.SkinMenu().Items.size(), 1u);
    EXPECT_TRUE(window.SkinMenu().Items[0].Checked);
    EXPECT_EQ(window.Form().Width(), 1024);
    ASSERT_EQ(window.LanguageMenu().Items.size(), 1u);
}

// The failed load returns an error naming the bad value, and Grey stays shown, checked and stored;
// choosing Blue afterwards works, and storing it leaves the empty language untouched.
TEST_F(SkinnedWindowTest, ASkinThatFailsToLoadLeavesTheSkinOnScreenChosen) {
    ASSERT_TRUE(window.StartUp(screen, DeviceState::Absent));
    const Status broken = window.SkinMenuClick(1);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().message.starts_with(u"'wide' is not a valid integer value (key "));
    EXPECT_EQ(window.SkinName(), u"Grey");
    EXPECT_TRUE(window.SkinMenu().Items[2].Checked);
    EXPECT_EQ(window.Skin().Entry(u"MainFormImage").FileName, u"grey_700x400.png");
    EXPECT_EQ(Stored(u"Skin", u"DefaultSkin"), u"Grey");

    ASSERT_TRUE(window.SkinMenuClick(0));
    EXPECT_EQ(window.Form().Width(), 819);
    EXPECT_TRUE(window.SkinMenu().Items[0].Checked);
    EXPECT_FALSE(window.StoreChoice());
    EXPECT_EQ(Stored(u"Skin", u"DefaultSkin"), u"Blue");
    EXPECT_EQ(Stored(u"Language", u"DefaultLanguage"), u"");
}

// Item 2 (Swiss, also captioned Deutsch) resolves to German, loads its captions and is what gets
// stored.
TEST_F(SkinnedWindowTest, ALanguageWithTheSameNameAsAnEarlierOneChoosesTheEarlierOne) {
    ASSERT_TRUE(window.StartUp(screen, DeviceState::Absent));
    ASSERT_TRUE(window.LanguageMenuClick(2));
    EXPECT_EQ(window.LanguageName(), u"German");
    EXPECT_TRUE(window.LanguageMenu().Items[2].Checked);
    EXPECT_EQ(window.Form().Get("Menu1Label").Caption, u"Speichern");
    EXPECT_FALSE(window.StoreChoice());
    EXPECT_EQ(Stored(u"Language", u"DefaultLanguage"), u"German");
    EXPECT_EQ(Stored(u"Skin", u"DefaultSkin"), u"Grey");
}

// A removed skin or language pack that was chosen before: the default packs serve, and the
// stored choice stays until the user picks again.
TEST_F(SkinnedWindowTest, AChoiceWhosePackWasRemovedFallsBackToTheDefaultPacks) {
    // A skin file in the Skin root serves as the default once the stored skin folder is absent.
    Write("Skin/SkinSetting.ini",
          "[Main]\nMainFormImage=default_640x480.png\nBevelLine=0\n" + std::string(kLayout));
    Write("user/AudioConfig.cfg", "[Skin]\nDefaultSkin=Gone\n[Language]\nDefaultLanguage=Gone\n");
    DiagnosticCapture lines;
    ASSERT_TRUE(window.StartUp(screen, DeviceState::Absent));
    EXPECT_EQ(window.SkinName(), u"");
    EXPECT_EQ(window.Skin().Entry(u"MainFormImage").FileName, u"default_640x480.png");
    EXPECT_EQ(window.Form().Get("Menu1Label").Caption, u"Keep");  // the root language file
    EXPECT_EQ(Stored(u"Skin", u"DefaultSkin"), u"Gone");
    EXPECT_EQ(Stored(u"Language", u"DefaultLanguage"), u"Gone");
    // The warnings may carry more text after the quoted start, so only prefixes are compared.
    const auto said = [&lines](std::u16string_view text) {
        return std::any_of(lines.lines().begin(), lines.lines().end(),
                           [text](const std::u16string& line) { return line.starts_with(text); });
    };
    EXPECT_TRUE(said(u"The skin 'Gone' chosen before is no longer there"));
    EXPECT_TRUE(said(u"The language 'Gone' chosen before is no longer there"));
}

// RegionCut=yes makes the reloaded config invalid, so StartUp stops with a message naming the
// value, the key, the section and the full file path.
TEST_F(SkinnedWindowTest, StartUpEndsAtTheFirstErrorNamingItsText) {
    Write("AudioConfig.cfg",
          "[Skin]\nSkinFolderName=Skin\nRegionCut=yes\n[Language]\nLanguageFolderName=Language\n");
    LoadAppConfig(config, FromPath(folder.path() / "vocatra"), kConfigFileName);
    const Status status = window.StartUp(screen, DeviceState::Absent);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message,
              u"'yes' is not a valid integer value (key \"RegionCut\" of section [Skin] in '" +
                  FromPath(folder / "AudioConfig.cfg") + u"')");
}

}  // namespace
}  // namespace vocatra
