#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vocatra {

// The per-user folder of the last and default profiles and of the language and skin choice:
// $XDG_CONFIG_HOME (default ~/.config) / install folder name (at most 127 characters).
std::filesystem::path ProfileFolder(std::u16string_view installFolderName);

// The starting folder of the profile Save and Load dialogs: the home folder / install folder name.
std::filesystem::path UserProfileFolder(std::u16string_view installFolderName);

// Reads the stored language and skin folder names (at most 127 characters each) from the
// per-user configuration file; leaves both as they are when that file is missing.
void ReadLanguageSkinChoice(const std::filesystem::path& profileFolder, std::u16string& language,
                            std::u16string& skin);

// Stores both names, only when the per-user configuration file exists.
void WriteLanguageSkinChoice(const std::filesystem::path& profileFolder,
                             std::u16string_view language, std::u16string_view skin);

// A desktop session has no installer step, so the folder and an empty choice file are made at
// start-up when missing. Returns false when they cannot be made.
bool EnsureUserChoiceFile(const std::filesystem::path& profileFolder);

}  // namespace vocatra
