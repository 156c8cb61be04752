#pragma once

#include <filesystem>

namespace vocatra {

enum class UserBase {
    Settings,  // the user's settings: XDG_CONFIG_HOME, the roaming application data on Windows
    Cache,     // what can be made again: XDG_CACHE_HOME, the local application data on Windows
    Home,      // the user's own files: the home folder, the user profile on Windows
};

// The user's folder of that kind, as the system names it (UserBaseFoldersPosix.cpp,
// UserBaseFoldersWindows.cpp); empty when the system names none.
std::filesystem::path UserBaseFolder(UserBase base);

}  // namespace vocatra
