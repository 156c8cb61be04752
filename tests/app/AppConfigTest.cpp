/*
 * Tests LoadAppConfig, the key readers and CheckConfigFile against configuration files written
 * into a temporary folder, plus ResolveProgramPath's choice of where the program's files are. The
 * fixture poses as a program named vocatra inside that folder, so LoadAppConfig looks for the
 * configuration right beside it. The tests cover splitting the program path and the diagnostic
 * lines this writes, cutting long names, keeping values after the file is gone, lenient versus
 * strict integer reading, a missing file, and the error messages for files that cannot serve.
 */
#include "app/AppConfig.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/ProgramLocation.h"
#include "common/Diagnostics.h"
#include "common/Text.h"
#include "support/SystemErrors.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using test::TempFolder;
using test::WriteBytes;

class AppConfigTest : public testing::Test {
  protected:
    // The file is written as AudioConfig.cfg but loaded through kConfigFileName, so these tests
    // rely on the two naming the same file.
    AppConfig LoadWith(std::string_view content) {
        WriteBytes(folder_ / "AudioConfig.cfg", content);
        AppConfig config;
        LoadAppConfig(config, FromPath(folder_ / "vocatra"), kConfigFileName);
        return config;
    }

    TempFolder folder_;
};

TEST_F(AppConfigTest, SplitsTheProgramPathAndReadsTheNames) {
    DiagnosticCapture capture;
    AppConfig config;
    // The path is split at its last separator: the folder keeps its trailing slash and the
    // configuration path is that folder plus the file name.
    LoadAppConfig(config, u"/opt/Tool/x", u"AudioConfig.cfg");
    EXPECT_EQ(config.SourceAppFileName, u"x");
    EXPECT_EQ(config.SourceFolderFullPath, u"/opt/Tool/");
    EXPECT_EQ(config.ConfigFilePath, u"/opt/Tool/AudioConfig.cfg");
    EXPECT_EQ(capture.lines(),
              (std::vector<std::u16string>{u"##### SourceAppFileName = x\n",
                                           u"##### SourceFolderFullPath = /opt/Tool/\n"}));

#if defined(_WIN32)
    // Both separators count on Windows, and the last one wins, so the folder ends at the '/'.
    LoadAppConfig(config, u"C:\\Program Files\\Tool/x.exe", u"AudioConfig.cfg");
    EXPECT_EQ(config.SourceAppFileName, u"x.exe");
    EXPECT_EQ(config.SourceFolderFullPath, u"C:\\Program Files\\Tool/");
    LoadAppConfig(config, u"C:\\Tool\\x.exe", u"AudioConfig.cfg");
    EXPECT_EQ(config.SourceFolderFullPath, u"C:\\Tool\\");
#endif

    // UninstallAppTitle is present only as an extra key, and no field is checked for it.
    config = LoadWith(
        "[Install]\nInstallAppTitle=Vocatra\nInstallIconFileName=icon.png\n"
        "InstallFolderName=Vocatra\nUninstallAppTitle=ignored\n"
        "[Language]\nLanguageFolderName=Language\n[Skin]\nSkinFolderName=\n");
    EXPECT_EQ(config.InstallAppTitle, u"Vocatra");
    EXPECT_EQ(config.InstallIconFileName, u"icon.png");
    EXPECT_EQ(config.InstallFolderName, u"Vocatra");
    EXPECT_EQ(config.LanguageFolderName, u"Language");
    EXPECT_EQ(config.SkinFolderName, u"");  // empty key leaves the field empty
}

TEST_F(AppConfigTest, NamesAreCutAt1023CharactersAndTheFileIsReadOnceAtStartUp) {
    // The section and key are written in lower case but still read, so lookup ignores case. The
    // 2000-character title comes back as 1023 characters.
    const AppConfig config = LoadWith("[install]\ninstallapptitle=" + std::string(2000, 'n') +
                                      "\n[Skin]\nSkinFolderName=Skin\n");
    EXPECT_EQ(config.InstallAppTitle.size(), 1023u);
    // Once the file is deleted the value still comes back, so ReadConfigValue answers from what
    // was loaded.
    std::filesystem::remove(folder_ / "AudioConfig.cfg");
    EXPECT_EQ(ReadConfigValue(config, u"Skin", u"SkinFolderName", 31), u"Skin");
}

// A strict key's error names the key and the file, so that it can be found and mended.
TEST_F(AppConfigTest, KeysConvertAsTheirUseRequires) {
    const AppConfig config = LoadWith(
        "[TrayIconHint]\nHintName=A hint that is longer than thirty-one characters\n"
        "[Version]\nOldVersion=1a\nDefaultIni=2\n[Skin]\nRegionCut=99999999999999\n"
        "[Simple]\nEnable=0\n[DebugLevel]\nApplication=5\n");
    // The hint is cut to 31 characters, ending at "thir".
    EXPECT_EQ(ReadConfigText(config, kTrayIconHint), u"A hint that is longer than thir");
    // The lenient reader takes leading digits ("1a" gives 1), gives 0 for a missing key, and
    // clamps an out-of-range number to 2147483647. The strict reader refuses that same number with
    // a message naming the key, section and file.
    EXPECT_EQ(ReadConfigLenient(config, kOldVersion), 1);
    EXPECT_EQ(ReadConfigLenient(config, kDefaultIni), 2);
    EXPECT_EQ(ReadConfigLenient(config, kBee), 0);
    EXPECT_EQ(ReadConfigLenient(config, kRegionCut), 2147483647);
    const auto regionCut = ReadConfigStrict(config, kRegionCut);
    ASSERT_FALSE(regionCut.ok());
    EXPECT_EQ(regionCut.error().message,
              u"'99999999999999' is not a valid integer value (key \"RegionCut\" of section [Skin] "
              u"in '" +
                  FromPath(folder_ / "AudioConfig.cfg") + u"')");
    const auto enable = ReadConfigStrict(config, kSimpleEnable);
    ASSERT_TRUE(enable.ok());
    EXPECT_EQ(*enable, 0);
}

TEST_F(AppConfigTest, AMissingFileReadsAsEmptyAndFailsTheStrictKeys) {
    AppConfig config;
    // No file is written, so every text comes back empty and every lenient integer comes back 0.
    LoadAppConfig(config, FromPath(folder_ / "vocatra"), kConfigFileName);
    EXPECT_EQ(config.InstallAppTitle, u"");
    EXPECT_EQ(config.InstallIconFileName, u"");
    EXPECT_EQ(ReadConfigLenient(config, kOldVersion), 0);
    EXPECT_EQ(ReadConfigText(config, kTrayIconHint), u"");
    for (const ConfigKey key : {kRegionCut, kSimpleEnable}) {
        const auto value = ReadConfigStrict(config, key);
        ASSERT_FALSE(value.ok());
        // Both strict keys fail the same way, quoting the empty value and naming the key.
        EXPECT_TRUE(value.error().message.starts_with(u"'' is not a valid integer value (key \"" +
                                                      std::u16string(key.key)));
    }
}

// Whatever is wrong with the configuration, the message names that file and its fault.
TEST_F(AppConfigTest, AConfigurationThatCannotServeIsNamedWithItsFault) {
    const std::filesystem::path file = folder_ / "AudioConfig.cfg";
    struct Case {
        const char* Name;
        std::function<void()> Make;
        std::u16string Says;
    };
    // Each case turns the configuration path into one kind of unusable file. CheckConfigFile must
    // then fail with the listed phrase and the folder's path.
    const Case cases[] = {
        {"missing", [] {}, u"Vocatra's files were not found in '"},
        {"a link to itself", [&] { std::filesystem::create_symlink("AudioConfig.cfg", file); },
         u"': Too many levels of symbolic links."},
        {"a folder", [&] { std::filesystem::create_directory(file); }, u"it is not a regular file"},
        {"too large",
         [&] { std::filesystem::resize_file((WriteBytes(file, ""), file), 17u << 20); },
         u"it is larger than 16 MB"},
        {"empty", [&] { WriteBytes(file, ""); }, u"it names no skin or language folder"},
        {"binary",
         [&] {
             // The length of 9 is given so that the embedded zero bytes are kept. A plain literal
             // would stop at the first zero.
             WriteBytes(file, std::string("\x7f"
                                          "ELF\x02\x01\0\0\xff",
                                          9));
         },
         u"it names no skin or language folder"},
    };
    for (const Case& c : cases) {
        // Where symbolic links cannot be made, the self-link case is skipped rather than failed.
        if (!test::kSymbolicLinks && std::string_view(c.Name) == "a link to itself") {
            continue;
        }
        SCOPED_TRACE(c.Name);
        // This clears whatever the previous case left behind, whether a file, a folder or a link.
        std::filesystem::remove_all(file);
        c.Make();
        AppConfig config;
        LoadAppConfig(config, FromPath(folder_ / "vocatra"), kConfigFileName);
        const Status checked = CheckConfigFile(config);
        ASSERT_FALSE(checked);
        EXPECT_NE(checked.error().message.find(c.Says), std::u16string::npos)
            << Utf16ToUtf8(checked.error().message);
        EXPECT_NE(checked.error().message.find(FromPath(folder_.path())), std::u16string::npos);
    }
    std::filesystem::remove_all(file);
    // A file that names both a language folder and a skin folder passes the check.
    EXPECT_TRUE(CheckConfigFile(
        LoadWith("[Language]\nLanguageFolderName=Language\n[Skin]\nSkinFolderName=Skin\n")));
}

TEST(ProgramLocation, FindsTheFilesBesideTheInstalledProgramThenInTheBuildTree) {
    TempFolder prefix;
    const auto executable = prefix / "bin" / "vocatra";
    const auto installed = prefix / "share" / "vocatra" / "vocatra";
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::create_directories(executable.parent_path());
    // With no configuration anywhere, the installed share path is chosen. A file beside the
    // executable then wins on its own, but once both exist the installed place is chosen again.
    EXPECT_EQ(ResolveProgramPath(executable, "../share/vocatra"), installed)
        << "with neither, the installed place is the one to name";
    WriteBytes(prefix / "bin" / "AudioConfig.cfg", "");
    EXPECT_EQ(ResolveProgramPath(executable, "../share/vocatra"), executable);
    WriteBytes(installed.parent_path() / "AudioConfig.cfg", "");
    EXPECT_EQ(ResolveProgramPath(executable, "../share/vocatra"), installed);
}

// A configuration beside the program that cannot be read is still the one to name, with what
// is wrong with it, rather than the installed place where nothing is.
TEST(ProgramLocation, AConfigurationInTheWayBesideTheProgramIsTheOneNamed) {
    VOCATRA_SKIP_WITHOUT_SYMBOLIC_LINKS();
    TempFolder prefix;
    const auto executable = prefix / "bin" / "vocatra";
    std::filesystem::create_directories(executable.parent_path());
    std::filesystem::create_symlink("AudioConfig.cfg", prefix / "bin" / "AudioConfig.cfg");
    // The link points at itself, so it cannot be read, yet its mere presence beside the executable
    // decides the choice.
    EXPECT_EQ(ResolveProgramPath(executable, "../share/vocatra"), executable);
}

}  // namespace
}  // namespace vocatra
