#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/FileBytes.h"

namespace vocatra {

// The per-user folder of the last and default profiles and of the language and skin choice:
// $XDG_CONFIG_HOME (default ~/.config) / install folder name (at most 127 characters).
std::filesystem::path ProfileFolder(std::u16string_view installFolderName);

// The per-user folder of what the program can make again (decoded skin pictures):
// $XDG_CACHE_HOME (default ~/.cache) / install folder name (at most 127 characters).
std::filesystem::path CacheFolder(std::u16string_view installFolderName);

// The starting folder of the profile Save and Load dialogs: the home folder / install folder name.
std::filesystem::path UserProfileFolder(std::u16string_view installFolderName);

// Reads the stored language and skin folder names (at most 127 characters each) from the
// per-user configuration file; leaves both as they are when that file is missing.
void ReadLanguageSkinChoice(const std::filesystem::path& profileFolder, std::u16string& language,
                            std::u16string& skin);

// Stores both names in the per-user configuration file, made when missing; the failure names
// the file and the reason.
std::optional<WriteFailure> WriteLanguageSkinChoice(const std::filesystem::path& profileFolder,
                                                    std::u16string_view language,
                                                    std::u16string_view skin);

// Where the main window's top left corner stood on the screen at the last exit.
struct WindowPlace {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The stored place from the per-user configuration file; none when the file or a key is
// missing or not an integer.
std::optional<WindowPlace> ReadWindowPlace(const std::filesystem::path& profileFolder);

// Stores the place beside the choices, as the names are stored.
std::optional<WriteFailure> WriteWindowPlace(const std::filesystem::path& profileFolder,
                                             WindowPlace place);

// A desktop session has no installer step, so the folder and an empty choice file are made at
// start-up when missing. Returns false when they cannot be made.
bool EnsureUserChoiceFile(const std::filesystem::path& profileFolder);

}  // namespace vocatra
