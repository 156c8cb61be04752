#pragma once

#include <filesystem>

namespace vocatra {

// The program path whose folder holds the program's own files: the executable itself when
// its folder carries the configuration file (a build tree, a portable copy), else the same
// file name in the installed data folder.
std::filesystem::path ResolveProgramPath(const std::filesystem::path& executable,
                                         const std::filesystem::path& installedDataFolder);

}  // namespace vocatra
