/*
 * Builds the per-user folder paths from a system base folder plus the install folder name cut to
 * kNameRoom characters. It also reads and writes the language, skin and window-place choices in
 * one INI file inside the profile folder. Reads first check that this file is a regular file; when
 * it is not, they change nothing or return none. Writes go through WriteChoices, which makes the
 * folder first and writes both keys of a pair in one call to WriteIniStrings, reporting the file
 * and the reason on failure. EnsureUserChoiceFile seeds the file at start-up with empty language
 * and skin keys.
 */
#include "profiles/UserFolders.h"

#include <span>

#include "common/FileBytes.h"
#include "common/FileNames.h"
#include "common/IniProfile.h"
#include "common/IntegerConversion.h"
#include "common/Text.h"
#include "profiles/UserBaseFolders.h"

namespace vocatra {
namespace {

// Install folder names are cut to this many characters before they join a path. Stored language
// and skin names are cut to it on write and bounded by it on read.
constexpr std::size_t kNameRoom = 127;
constexpr std::u16string_view kLanguageSection = u"Language";
constexpr std::u16string_view kLanguageKey = u"DefaultLanguage";
constexpr std::u16string_view kSkinSection = u"Skin";
constexpr std::u16string_view kSkinKey = u"DefaultSkin";
constexpr std::u16string_view kWindowSection = u"Window";
constexpr std::u16string_view kLeftKey = u"Left";
constexpr std::u16string_view kTopKey = u"Top";
// The read of a stored coordinate is bounded to this length before StrictToInt judges the text.
constexpr std::size_t kNumberRoom = 15;

std::filesystem::path ChoiceFile(const std::filesystem::path& profileFolder) {
    return profileFolder / ToPath(kConfigFileName);
}

// Uses the error_code overload, so an unreadable folder counts as no file instead of throwing. A
// folder of that name does not count as the file either.
bool ChoiceFileExists(const std::filesystem::path& profileFolder) {
    std::error_code error;
    return std::filesystem::is_regular_file(ChoiceFile(profileFolder), error);
}

// Both keys in one replacement (a switch costs one write and one sync); the folder and the file
// are made when missing, so that a choice is never dropped without a word.
std::optional<WriteFailure> WriteChoices(const std::filesystem::path& profileFolder,
                                         std::span<const IniEntry> entries) {
    const std::filesystem::path file = ChoiceFile(profileFolder);
    std::error_code error;
    // Gives no error when the folder already exists.
    std::filesystem::create_directories(profileFolder, error);
    if (error) {
        return WriteFailure{file, Utf8ToUtf16(error.message())};
    }
    IniWriteResult written = WriteIniStrings(file, entries);
    if (!written.ok()) {
        return WriteFailure{file, std::move(written.Reason)};
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path ProfileFolder(std::u16string_view installFolderName) {
    // With no system base folder, the result is just the cut name, a relative path.
    return UserBaseFolder(UserBase::Settings) / ToPath(installFolderName.substr(0, kNameRoom));
}

std::filesystem::path CacheFolder(std::u16string_view installFolderName) {
    return UserBaseFolder(UserBase::Cache) / ToPath(installFolderName.substr(0, kNameRoom));
}

std::filesystem::path UserProfileFolder(std::u16string_view installFolderName) {
    return UserBaseFolder(UserBase::Home) / ToPath(installFolderName.substr(0, kNameRoom));
}

void ReadLanguageSkinChoice(const std::filesystem::path& profileFolder, std::u16string& language,
                            std::u16string& skin) {
    if (!ChoiceFileExists(profileFolder)) {
        return;
    }
    const std::filesystem::path file = ChoiceFile(profileFolder);
    // Once the file exists, both outputs are assigned from what the file reads give.
    language = ReadIniString(file, kLanguageSection, kLanguageKey, kNameRoom);
    skin = ReadIniString(file, kSkinSection, kSkinKey, kNameRoom);
}

std::optional<WriteFailure> WriteLanguageSkinChoice(const std::filesystem::path& profileFolder,
                                                    std::u16string_view language,
                                                    std::u16string_view skin) {
    const IniEntry entries[] = {
        {kLanguageSection, kLanguageKey, std::u16string(language.substr(0, kNameRoom))},
        {kSkinSection, kSkinKey, std::u16string(skin.substr(0, kNameRoom))}};
    return WriteChoices(profileFolder, entries);
}

std::optional<WindowPlace> ReadWindowPlace(const std::filesystem::path& profileFolder) {
    if (!ChoiceFileExists(profileFolder)) {
        return std::nullopt;
    }
    const std::filesystem::path file = ChoiceFile(profileFolder);
    const Result<std::int32_t> left =
        StrictToInt(ReadIniString(file, kWindowSection, kLeftKey, kNumberRoom));
    const Result<std::int32_t> top =
        StrictToInt(ReadIniString(file, kWindowSection, kTopKey, kNumberRoom));
    // Both coordinates must parse; one good value alone gives no place.
    if (!left || !top) {
        return std::nullopt;
    }
    return WindowPlace{*left, *top};
}

std::optional<WriteFailure> WriteWindowPlace(const std::filesystem::path& profileFolder,
                                             WindowPlace place) {
    // Coordinates are stored with their sign, so {-8, 30} is written as "-8" and "30".
    const IniEntry entries[] = {{kWindowSection, kLeftKey, Utf8ToUtf16(std::to_string(place.Left))},
                                {kWindowSection, kTopKey, Utf8ToUtf16(std::to_string(place.Top))}};
    return WriteChoices(profileFolder, entries);
}

bool EnsureUserChoiceFile(const std::filesystem::path& profileFolder) {
    std::error_code error;
    std::filesystem::create_directories(profileFolder, error);
    if (error) {
        return false;
    }
    // An existing file is kept as it stands, whatever its contents.
    if (std::filesystem::exists(ChoiceFile(profileFolder), error)) {
        return true;
    }
    const std::string_view empty = "[Language]\nDefaultLanguage=\n[Skin]\nDefaultSkin=\n";
    return ReplaceFileContents(ChoiceFile(profileFolder), empty).ok();
}

}  // namespace vocatra
