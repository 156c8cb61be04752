#pragma once

#include <filesystem>

namespace vocatra {

// The program path whose folder holds the program's own files: the same file name in the
// installed data folder when that carries the configuration file, else the executable itself
// when its own folder does (a build tree, a portable copy), else the installed one, so that a
// missing installation is reported where it belongs. `dataFolder` is taken relative to the
// executable's folder, so that an installation works under whatever prefix it was put.
std::filesystem::path ResolveProgramPath(const std::filesystem::path& executable,
                                         const std::filesystem::path& dataFolder);

}  // namespace vocatra
