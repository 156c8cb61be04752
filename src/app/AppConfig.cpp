#include "app/AppConfig.h"

#include "common/Diagnostics.h"
#include "common/IniDocument.h"
#include "common/IniProfile.h"
#include "common/IntegerConversion.h"
#include "common/Text.h"

namespace vocatra {
namespace {

constexpr std::size_t kConfigKeyRoom = 1023;
constexpr std::size_t kKeyValueRoom = 31;

}  // namespace

void LoadAppConfig(AppConfig& config, std::u16string_view programPath,
                   std::u16string_view fileName) {
    const std::size_t slash = programPath.rfind(u'/');
    const std::size_t folderEnd = slash == std::u16string_view::npos ? 0 : slash + 1;
    config.SourceAppFileName = programPath.substr(folderEnd);
    config.SourceFolderFullPath = programPath.substr(0, folderEnd);
    Diagnostic(FormatDiagnostic(u"##### SourceAppFileName = %s\n", config.SourceAppFileName));
    Diagnostic(FormatDiagnostic(u"##### SourceFolderFullPath = %s\n", config.SourceFolderFullPath));
    config.ConfigFilePath = config.SourceFolderFullPath + std::u16string(fileName);

    const std::filesystem::path file = ToPath(config.ConfigFilePath);
    ReadConfigKey(file, u"Language", u"LanguageFolderName", config.LanguageFolderName);
    ReadConfigKey(file, u"Skin", u"SkinFolderName", config.SkinFolderName);
    ReadConfigKey(file, u"Install", u"InstallAppTitle", config.InstallAppTitle);
    ReadConfigKey(file, u"Install", u"InstallIconFileName", config.InstallIconFileName);
    ReadConfigKey(file, u"Install", u"InstallFolderName", config.InstallFolderName);
}

Status CheckConfigFile(const AppConfig& config) {
    const std::filesystem::path file = ToPath(config.ConfigFilePath);
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !error) {
        return Error{u"Vocatra's files were not found in '" + config.SourceFolderFullPath +
                     u"' (\"" + std::u16string(kConfigFileName) +
                     u"\" is missing). Reinstall Vocatra."};
    }
    ReadFileStatus status = ReadFileStatus::Ok;
    if (!IniDocument::Load(file, &status)) {
        return Error{u"Vocatra cannot read its configuration '" + config.ConfigFilePath + u"': " +
                     std::u16string(ReadFailureText(status)) + u". Reinstall Vocatra."};
    }
    if (config.SkinFolderName.empty() || config.LanguageFolderName.empty()) {
        return Error{u"'" + config.ConfigFilePath +
                     u"' is not Vocatra's configuration: it names no skin or language folder "
                     u"([Skin] SkinFolderName, [Language] LanguageFolderName). Reinstall "
                     u"Vocatra."};
    }
    return Ok();
}

int ReadConfigKey(const std::filesystem::path& configFile, std::u16string_view section,
                  std::u16string_view key, std::u16string& field) {
    std::u16string value = ReadIniString(configFile, section, key, kConfigKeyRoom);
    if (value.empty()) {
        return 1;
    }
    field = std::move(value);
    return 0;
}

std::u16string ReadConfigText(const AppConfig& config, ConfigKey key) {
    return ReadIniString(ToPath(config.ConfigFilePath), key.section, key.key, kKeyValueRoom);
}

std::int32_t ReadConfigLenient(const AppConfig& config, ConfigKey key) {
    return LenientToInt(ReadConfigText(config, key));
}

Result<std::int32_t> ReadConfigStrict(const AppConfig& config, ConfigKey key) {
    return StrictToInt(ReadConfigText(config, key));
}

}  // namespace vocatra
