/*
 * Loads the program's configuration file from the folder of the program's path and answers reads
 * of its keys. LoadAppConfig splits the path, keeps the loaded INI document as a shared read-only
 * copy (or the load error's message), and fills the folder and install fields. CheckConfigFile
 * then turns each way the file can be unusable into an error for the user. Every read goes through
 * ReadConfigValue, which gives an empty string when no file was loaded.
 */
#include "app/AppConfig.h"

#include "common/Diagnostics.h"
#include "common/IniDocument.h"
#include "common/IniProfile.h"
#include "common/IntegerConversion.h"
#include "common/KeyError.h"
#include "common/Text.h"

namespace vocatra {
namespace {

// These are the room values passed to IniDocument::Read: 1023 for the folder and install names
// read here, 31 for the values read through ReadConfigText.
constexpr std::size_t kConfigKeyRoom = 1023;
constexpr std::size_t kKeyValueRoom = 31;

// The field is left as it was when the key is missing or empty.
void ReadConfigKey(const AppConfig& config, std::u16string_view section, std::u16string_view key,
                   std::u16string& field) {
    std::u16string value = ReadConfigValue(config, section, key, kConfigKeyRoom);
    // A missing key and an empty one both come back empty, so the field keeps whatever default it
    // held.
    if (!value.empty()) {
        field = std::move(value);
    }
}

}  // namespace

void LoadAppConfig(AppConfig& config, std::u16string_view programPath,
                   std::u16string_view fileName) {
    // The file name starts at folderEnd and the folder is everything before it, so the two parts
    // join back to programPath.
    const std::size_t folderEnd = FolderPartLength(programPath);
    config.SourceAppFileName = programPath.substr(folderEnd);
    config.SourceFolderFullPath = programPath.substr(0, folderEnd);
    Diagnostic(FormatDiagnostic(u"##### SourceAppFileName = %s\n", config.SourceAppFileName));
    Diagnostic(FormatDiagnostic(u"##### SourceFolderFullPath = %s\n", config.SourceFolderFullPath));
    config.ConfigFilePath = config.SourceFolderFullPath + std::u16string(fileName);

    // On a failed load File is not set and the reason is kept for CheckConfigFile; the reads below
    // then return empty and leave their fields unchanged.
    Result<IniDocument> file = IniDocument::Load(ToPath(config.ConfigFilePath));
    if (file) {
        config.File = std::make_shared<const IniDocument>(std::move(file).value());
    } else {
        config.FileReason = file.error().message;
    }
    ReadConfigKey(config, u"Language", u"LanguageFolderName", config.LanguageFolderName);
    ReadConfigKey(config, u"Skin", u"SkinFolderName", config.SkinFolderName);
    ReadConfigKey(config, u"Install", u"InstallAppTitle", config.InstallAppTitle);
    ReadConfigKey(config, u"Install", u"InstallIconFileName", config.InstallIconFileName);
    ReadConfigKey(config, u"Install", u"InstallFolderName", config.InstallFolderName);
    // Copied after InstallFolderName has been read, so it takes either the configured value or the
    // default already in that field.
    config.ProfileFolderName = config.InstallFolderName;
}

Status CheckConfigFile(const AppConfig& config) {
    const std::filesystem::path file = ToPath(config.ConfigFilePath);
    std::error_code error;
    // The file counts as missing only when exists answers false without an error; if the check
    // itself fails, the code goes on to the load result.
    if (!std::filesystem::exists(file, error) && !error) {
        return Error{u"Vocatra's files were not found in '" + config.SourceFolderFullPath +
                     u"' (\"" + std::u16string(kConfigFileName) +
                     u"\" is missing). Reinstall Vocatra."};
    }
    if (!config.File) {
        return Error{u"Vocatra cannot read its configuration '" + config.ConfigFilePath + u"': " +
                     config.FileReason + u". Reinstall Vocatra."};
    }
    // The file loaded, but it lacks at least one of the two folder names that LoadAppConfig reads.
    if (config.SkinFolderName.empty() || config.LanguageFolderName.empty()) {
        return Error{u"'" + config.ConfigFilePath +
                     u"' is not Vocatra's configuration: it names no skin or language folder "
                     u"([Skin] SkinFolderName, [Language] LanguageFolderName). Reinstall "
                     u"Vocatra."};
    }
    return Ok();
}

std::u16string ReadConfigValue(const AppConfig& config, std::u16string_view section,
                               std::u16string_view key, std::size_t room) {
    return config.File ? config.File->Read(section, key, room) : std::u16string();
}

std::u16string ReadConfigText(const AppConfig& config, ConfigKey key) {
    return ReadConfigValue(config, key.section, key.key, kKeyValueRoom);
}

// Whatever the text holds, including an empty string, goes to LenientToInt.
std::int32_t ReadConfigLenient(const AppConfig& config, ConfigKey key) {
    return LenientToInt(ReadConfigText(config, key));
}

Result<std::int32_t> ReadConfigStrict(const AppConfig& config, ConfigKey key) {
    Result<std::int32_t> value = StrictToInt(ReadConfigText(config, key));
    // The conversion error is wrapped with the section, the key and the file's path, so the
    // message says where the bad value is.
    if (!value) {
        return KeyError(value.error(), key.section, key.key, ToPath(config.ConfigFilePath));
    }
    return value;
}

}  // namespace vocatra
