#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/FileNames.h"
#include "common/IniDocument.h"
#include "common/Result.h"

namespace vocatra {

// The program's configuration, filled once at start-up and unchanged afterwards.
struct AppConfig {
    std::u16string SourceAppFileName;
    std::u16string SourceFolderFullPath;  // ends with a separator
    std::u16string ConfigFilePath;        // SourceFolderFullPath + the configuration file name
    std::u16string LanguageFolderName;
    std::u16string SkinFolderName;
    std::u16string InstallAppTitle;
    std::u16string InstallIconFileName;
    std::u16string InstallFolderName;
    // The per-user settings folder's name below the configuration home: InstallFolderName,
    // or the demo's own folder inside it.
    std::u16string ProfileFolderName;
    // The configuration file as read once at start-up (null when it could not be read, for
    // the reason in FileReason); every single key is taken from it.
    std::shared_ptr<const IniDocument> File;
    std::u16string FileReason;
};

// Splits the program path at its last separator and reads the folder and install names from
// the configuration file beside it.
void LoadAppConfig(AppConfig& config, std::u16string_view programPath,
                   std::u16string_view fileName);

// Whether the configuration file is there, readable and Vocatra's: without it nothing else can
// be found, so its error says that rather than what would fail next.
Status CheckConfigFile(const AppConfig& config);

// A key of the configuration file as a text of at most `room` characters; empty when the key
// or the file is missing.
std::u16string ReadConfigValue(const AppConfig& config, std::u16string_view section,
                               std::u16string_view key, std::size_t room);

// The single keys that the main window reads from the configuration file when it needs them.
struct ConfigKey {
    std::u16string_view section;
    std::u16string_view key;
};
inline constexpr ConfigKey kTrayIconHint{u"TrayIconHint", u"HintName"};
inline constexpr ConfigKey kOldVersion{u"Version", u"OldVersion"};
inline constexpr ConfigKey kDefaultIni{u"Version", u"DefaultIni"};
inline constexpr ConfigKey kBee{u"Version", u"Bee"};
inline constexpr ConfigKey kRegionCut{u"Skin", u"RegionCut"};
inline constexpr ConfigKey kSimpleEnable{u"Simple", u"Enable"};

// Each key is read as a text of at most 31 characters, then converted.
std::u16string ReadConfigText(const AppConfig& config, ConfigKey key);
std::int32_t ReadConfigLenient(const AppConfig& config, ConfigKey key);
Result<std::int32_t> ReadConfigStrict(const AppConfig& config, ConfigKey key);

}  // namespace vocatra
