/*
 * Checks where the per-user folders resolve and how the choice file AudioConfig.cfg in a profile
 * folder is made, read and rewritten. On Windows the folders come from APPDATA, LOCALAPPDATA and
 * USERPROFILE. Elsewhere they come from HOME and the XDG variables, each set by a
 * ScopedEnvironment only for its own scope. A read leaves its outputs alone when the file is
 * missing, and a write returns false on success and makes the file when needed.
 */
#include "profiles/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "profiles/SoundSettings.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using test::ReadBytes;
using test::ScopedEnvironment;
using test::TempFolder;
using test::WriteBytes;

#if defined(_WIN32)
// Settings roam with the user; what can be made again stays on the machine.
TEST(UserFolders, AreTheUsersKnownFolders) {
    const auto variable = [](const wchar_t* name) { return std::filesystem::path(_wgetenv(name)); };
    EXPECT_EQ(ProfileFolder(u"Vocatra"), variable(L"APPDATA") / "Vocatra");
    EXPECT_EQ(CacheFolder(u"Vocatra"), variable(L"LOCALAPPDATA") / "Vocatra");
    EXPECT_EQ(UserProfileFolder(u"Vocatra"), variable(L"USERPROFILE") / "Vocatra");
    // A 200-character name is cut to 127 characters in the folder name.
    EXPECT_EQ(ProfileFolder(std::u16string(200, u'v')).filename().string().size(), 127u);
}
#else
TEST(UserFolders, FollowTheBaseDirectoryRules) {
    ScopedEnvironment home("HOME", "/home/ann");
    {
        // A null value removes the variable, so the folder falls back to HOME/.config.
        ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(ProfileFolder(u"Vocatra"), "/home/ann/.config/Vocatra");
    }
    {
        // Relative XDG values are ignored, and the HOME defaults are used instead.
        ScopedEnvironment config("XDG_CONFIG_HOME", "relative/ignored");
        ScopedEnvironment cache("XDG_CACHE_HOME", "relative/ignored");
        EXPECT_EQ(ProfileFolder(u"Vocatra"), "/home/ann/.config/Vocatra");
        EXPECT_EQ(CacheFolder(u"Vocatra"), "/home/ann/.cache/Vocatra");
    }
    ScopedEnvironment config("XDG_CONFIG_HOME", "/srv/conf");
    ScopedEnvironment cache("XDG_CACHE_HOME", "/srv/cache");
    EXPECT_EQ(ProfileFolder(u"Vocatra"), "/srv/conf/Vocatra");
    EXPECT_EQ(CacheFolder(u"Vocatra"), "/srv/cache/Vocatra");
    // The user profile folder stays under HOME whatever the XDG variables say.
    EXPECT_EQ(UserProfileFolder(u"Vocatra"), "/home/ann/Vocatra");
    EXPECT_EQ(ProfileFolder(std::u16string(200, u'v')).filename().string().size(), 127u);
}
#endif

// Without the file nothing is read; a choice made then is not dropped but makes the file.
TEST(LanguageSkinChoice, WithoutTheFileNothingIsReadAndAChoiceMakesIt) {
    TempFolder folder;
    std::u16string language = u"kept", skin = u"kept too";
    ReadLanguageSkinChoice(folder.path(), language, skin);
    EXPECT_EQ(language, u"kept");
    EXPECT_EQ(skin, u"kept too");
    // The "Vocatra" folder does not exist yet; the write makes it together with the file.
    EXPECT_FALSE(WriteLanguageSkinChoice(folder / "Vocatra", u"German", u"Dark"));
    ReadLanguageSkinChoice(folder / "Vocatra", language, skin);
    EXPECT_EQ(language, u"German");
    EXPECT_EQ(skin, u"Dark");
}

TEST(LanguageSkinChoice, ReadsAndStoresBothNames) {
    TempFolder folder;
    WriteBytes(folder / "AudioConfig.cfg", "[Language]\nDefaultLanguage=German\n");
    std::u16string language, skin = u"old";
    // Once the file exists, a missing skin entry is read as empty and overwrites "old".
    ReadLanguageSkinChoice(folder.path(), language, skin);
    EXPECT_EQ(language, u"German");
    EXPECT_EQ(skin, u"");

    // A 130-character skin is stored cut to 127 characters.
    EXPECT_FALSE(WriteLanguageSkinChoice(folder.path(), u"English", std::u16string(130, u's')));
    ReadLanguageSkinChoice(folder.path(), language, skin);
    EXPECT_EQ(language, u"English");
    EXPECT_EQ(skin, std::u16string(127, u's'));
}

TEST(LanguageSkinChoice, StartUpMakesTheFolderAndAnEmptyChoiceOnce) {
    TempFolder folder;
    const auto profiles = folder / "config" / "Vocatra";
    // Makes the nested config/Vocatra folders and an empty choice template.
    ASSERT_TRUE(EnsureUserChoiceFile(profiles));
    EXPECT_EQ(ReadBytes(profiles / "AudioConfig.cfg"),
              "[Language]\nDefaultLanguage=\n[Skin]\nDefaultSkin=\n");
    EXPECT_FALSE(WriteLanguageSkinChoice(profiles, u"German", u"Light"));
    // A second call keeps the choice written since, rather than resetting the file.
    ASSERT_TRUE(EnsureUserChoiceFile(profiles));
    std::u16string language, skin;
    ReadLanguageSkinChoice(profiles, language, skin);
    EXPECT_EQ(language, u"German");
    EXPECT_EQ(skin, u"Light");
}

TEST(WindowPlaceChoice, StoredBesideTheOtherChoicesAndReadBackWhole) {
    TempFolder folder;
    WriteBytes(folder / "AudioConfig.cfg", "[Language]\nDefaultLanguage=German\n");
    EXPECT_EQ(ReadWindowPlace(folder.path()), std::nullopt);
    // A negative left edge is valid. The place is added as a [Window] section after the existing
    // content.
    EXPECT_FALSE(WriteWindowPlace(folder.path(), {-1280, 24}));
    EXPECT_EQ(ReadWindowPlace(folder.path()), (WindowPlace{-1280, 24}));
    EXPECT_EQ(ReadBytes(folder / "AudioConfig.cfg"),
              "[Language]\nDefaultLanguage=German\n[Window]\nLeft=-1280\nTop=24\n");
    WriteBytes(folder / "AudioConfig.cfg", "[Window]\nLeft=12px\nTop=24\n");
    // "12px" is not a whole number, so the place as a whole is rejected.
    EXPECT_EQ(ReadWindowPlace(folder.path()), std::nullopt) << "a broken place is no place";
}

TEST(SoundSettings, StartValues) {
    const SoundSettings settings;
    for (const auto& preset : settings.Presets) {
        EXPECT_EQ(preset.Bands, (std::array<std::uint16_t, 5>{0x400, 0x400, 0x400, 0x400, 0x400}));
    }
    EXPECT_EQ(settings.LeftAlpha, 10);
    EXPECT_EQ(settings.RightBeta, 3);
    EXPECT_EQ(settings.Fbm, 1);
    EXPECT_EQ(settings.CurrentEffect, 1);
    EXPECT_EQ(settings.LedOn, 1);
    EXPECT_EQ(settings.CurrentPreset, 1);
    EXPECT_EQ(settings.CurrentPage, 1);
    EXPECT_EQ(settings.WritesEnabled, 0);
    EXPECT_EQ(settings.SavingProfile, 0);
}

}  // namespace
}  // namespace vocatra
