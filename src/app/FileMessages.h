#pragma once

#include <filesystem>
#include <string>

#include "common/FileBytes.h"
#include "ui/WindowFace.h"

namespace vocatra {

// What the user is told about a file of theirs, in the window's language: the file and the
// system's reason, so that they can mend the folder or choose another.
std::u16string CouldNotSave(const WindowFace& face, const WriteFailure& failure);

// A file name as the messages quote it.
std::u16string Quoted(const std::filesystem::path& file);

}  // namespace vocatra
