#pragma once

#include <filesystem>
#include <string>

#include "common/FileBytes.h"
#include "ui/WindowFace.h"

namespace vocatra {

// What the user is told about a file of theirs, in the window's language: the file and the
// system's reason, so that they can mend the folder or choose another.
std::u16string CouldNotSave(const WindowFace& face, const WriteFailure& failure);

// A file that holds none of a profile's sections: another kind of file, or one damaged beyond
// recognition.
std::u16string NotAProfile(const WindowFace& face, const std::filesystem::path& file);

// A file name as the messages quote it.
std::u16string Quoted(const std::filesystem::path& file);

}  // namespace vocatra
