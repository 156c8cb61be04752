#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/Result.h"

namespace vocatra {

// Text files of the program (configuration, profiles, skins, languages) are small; anything
// larger is refused rather than read without bound.
inline constexpr std::uintmax_t kMaxTextFileBytes = 16u * 1024u * 1024u;

enum class ReadFileStatus {
    Ok,
    CannotOpen,     // missing or not readable
    CannotMeasure,  // not a regular file, or its size cannot be read
    TooLarge,       // over kMaxTextFileBytes
    ReadFailed,
};

// Reads a whole regular file, never more than the size it had when opened. `systemError`, when
// given, takes the error number of an open or read that failed.
ReadFileStatus ReadFileBytes(const std::filesystem::path& path, std::string& bytes,
                             int* systemError = nullptr);

// What went wrong, for a message that names the file: "it is not a regular file".
std::u16string_view ReadFailureText(ReadFileStatus status);
// The same in the system's own words where it has them: "Too many levels of symbolic links".
std::u16string ReadFailureText(ReadFileStatus status, int systemError);

enum class WriteFileStatus {
    Ok,
    ReadOnly,      // the file exists and is not writable
    CannotCreate,  // the folder is missing or not writable
    WriteFailed,   // writing, syncing or renaming failed; the old file is untouched
};

struct WriteFileResult {
    WriteFileStatus Status = WriteFileStatus::Ok;
    std::u16string Reason;  // the system's words for a failure: "Permission denied"
    bool ok() const { return Status == WriteFileStatus::Ok; }
};

// A file that could not be written and why, for a message that names both.
struct WriteFailure {
    std::filesystem::path File;
    std::u16string Reason;
};

// The system's words for an error number: "No space left on device".
std::u16string SystemErrorText(int error);

// Replaces the file's content as a whole: a temporary file beside it, synced, then renamed
// over it, so a crash leaves either the old or the new file and never a mix. A symbolic link
// is followed and its target replaced. The permissions of an existing file are kept.
WriteFileResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// Moves a file (or whatever stands at its name) out of the way, renamed beside it to
// "<name><suffix>", or "<name><suffix>-2" and on when that is taken; the new name, or the
// system's reason.
Result<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string_view suffix);

// The same without waiting for the disk: for files the program can make again and checks
// when it reads them, where a crash may lose the new content but never mixes it with the old.
// The content is the pieces one after the other.
WriteFileResult ReplaceCacheFileContents(const std::filesystem::path& path,
                                         std::span<const std::string_view> pieces);

}  // namespace vocatra
