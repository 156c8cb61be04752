#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/FileBytes.h"
#include "ui/WindowFace.h"

namespace vocatra {

// What the user is told about a file of theirs, in the window's language: the file and the
// system's reason, so that they can mend the folder or choose another.
std::u16string CouldNotSave(const WindowFace& face, const WriteFailure& failure);

// A file that holds none of a profile's sections: another kind of file, or one damaged beyond
// recognition.
std::u16string NotAProfile(const WindowFace& face, const std::filesystem::path& file);

// The last profile could not be read (`reason`) and was renamed to `aside`, or could not be
// renamed either (`renameReason`), so that the exit can save the settings again.
std::u16string LastProfileSetAside(const WindowFace& face, const std::filesystem::path& file,
                                   std::u16string_view reason, const std::filesystem::path& aside);
std::u16string LastProfileInTheWay(const WindowFace& face, const std::filesystem::path& file,
                                   std::u16string_view reason, std::u16string_view renameReason);

// The profile marked for a plugged-in headset was not loaded; `reason` names the file.
std::u16string HeadsetProfileUnusable(const WindowFace& face, std::u16string_view reason);

}  // namespace vocatra
