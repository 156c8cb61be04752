#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "common/FileBytes.h"

namespace vocatra {

enum class Durability {
    Synced,    // on the disk when the call returns
    Unsynced,  // whole or not at all, but perhaps lost in a crash
};

using ProcessNumber = std::uint64_t;
ProcessNumber ThisProcess();
// True only when no process of that number runs (a process that cannot be asked still runs).
bool ProcessEnded(ProcessNumber process);

// A name for a new temporary file beside `target` that names this process, unique within it.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target, unsigned attempt);
// Removes the temporary files of writes whose process ended before the rename; those of live
// processes (another thread's write, another instance) are left alone.
void RemoveStaleTemporaries(const std::filesystem::path& target);

// Replaces the content of `target` (no symbolic link) with the pieces one after the other through a
// temporary file beside it, renamed over it; each system has its own (FileBytesPosix.cpp,
// FileBytesWindows.cpp).
WriteFileResult ReplaceWholeFile(const std::filesystem::path& target,
                                 std::span<const std::string_view> pieces, Durability durability);

}  // namespace vocatra
