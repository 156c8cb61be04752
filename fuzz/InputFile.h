#pragma once

#include <filesystem>
#include <string_view>

namespace vocatra::fuzz {

// Writes one input to a file, for the readers that the program hands a path: the same file each
// time, in a folder of the process's own that goes when the process ends.
const std::filesystem::path& InputFile(std::string_view bytes);

}  // namespace vocatra::fuzz
