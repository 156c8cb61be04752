#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/IniDocument.h"

namespace vocatra {

// One key of an INI file, read with the profile rules of IniDocument. A missing or unreadable
// file, section or key reads as the empty text; a longer value is cut to `room` characters.
std::u16string ReadIniString(const std::filesystem::path& file, std::u16string_view section,
                             std::u16string_view key, std::size_t room);

enum class IniWriteStatus {
    Ok,
    InvalidText,   // a line break in the section, key or value would change the file's shape
    Unreadable,    // the file exists but cannot be read, so it cannot be kept
    ReadOnly,      // the file is not writable
    CannotCreate,  // its folder is missing or not writable
    WriteFailed,   // the new file could not be written; the old one is untouched
};

struct IniWriteResult {
    IniWriteStatus Status = IniWriteStatus::Ok;
    std::u16string Reason;  // why it failed, in words for a message that names the file
    bool ok() const { return Status == IniWriteStatus::Ok; }
};

// Sets one key of an INI file, creating the file and the section when missing and leaving
// every other line byte for byte as it was. The file is replaced as a whole.
IniWriteResult WriteIniString(const std::filesystem::path& file, std::u16string_view section,
                              std::u16string_view key, std::u16string_view text);

// Sets several keys, in order, as many WriteIniString calls would, but replaces the file once:
// all of them or none reach the disk. Nothing is written when an entry is invalid.
IniWriteResult WriteIniStrings(const std::filesystem::path& file,
                               std::span<const IniEntry> entries);

}  // namespace vocatra
