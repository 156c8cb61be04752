/*
 * Replaces files whole, names temporaries beside a target, removes temporaries left behind by
 * processes that have ended, moves a file aside under a free name, and turns read failures into
 * text. Temporary names share a prefix built from the target's file name. The writing process's
 * number follows the prefix, and RemoveStaleTemporaries reads it back from there.
 */
#include "common/FileBytes.h"

#include <atomic>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "common/FileReplacement.h"
#include "common/Text.h"

namespace vocatra {
namespace {

// The target dir/settings.ini gives the prefix ".settings.ini.tmp-".
std::filesystem::path TemporaryPrefix(const std::filesystem::path& target) {
    std::filesystem::path prefix = ".";
    prefix += target.filename();
    prefix += ".tmp-";
    return prefix;
}

}  // namespace

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target, unsigned attempt) {
    // The counter and the attempt keep names apart within one process, and the process number
    // keeps them apart between processes. Process 4321, counter 0 and attempt 2 give
    // ".x.tmp-4321-0-2".
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = TemporaryPrefix(target);
    name += std::to_string(ThisProcess()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(attempt);
    return target.parent_path() / name;
}

void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const auto prefix = TemporaryPrefix(target).native();
    std::error_code error;
    // A directory that cannot be listed sets error and yields an empty range, so the loop does
    // nothing.
    for (const auto& entry : std::filesystem::directory_iterator(
             target.parent_path().empty() ? "." : target.parent_path(), error)) {
        const auto name = entry.path().filename().native();
        if (!name.starts_with(prefix)) {
            continue;
        }
        ProcessNumber process = 0;
        // Reads the digits right after the prefix. A name with no digits gives 0 and is kept, as
        // is any name whose process is still running.
        for (std::size_t at = prefix.size(); at < name.size() && name[at] >= '0' && name[at] <= '9';
             ++at) {
            process = process * 10 + static_cast<ProcessNumber>(name[at] - '0');
        }
        if (process > 0 && ProcessEnded(process)) {
            // A removal that fails is ignored.
            std::filesystem::remove(entry.path(), error);
        }
    }
}

Result<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string_view suffix) {
    // The suffix ".bad" tries file.bad, then file.bad-2, and so on up to file.bad-100.
    constexpr int kNames = 100;
    for (int n = 1; n <= kNames; ++n) {
        std::filesystem::path aside = file;
        aside += std::string(suffix) + (n == 1 ? "" : "-" + std::to_string(n));
        std::error_code error;
        // symlink_status makes a dangling link count as a taken name too.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) {
            continue;  // an earlier one is kept
        }
        std::filesystem::rename(file, aside, error);
        if (error) {
            return Error{Utf8ToUtf16(error.message())};
        }
        return aside;
    }
    // When all hundred names are taken, the result is a file-exists error.
    return Error{Utf8ToUtf16(std::make_error_code(std::errc::file_exists).message())};
}

namespace {

WriteFileResult Replace(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                        Durability durability) {
    // A symbolic link stays; its target is replaced.
    std::error_code error;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, error)) {
        // weakly_canonical follows the link chain, so the replacement goes to the file the link
        // points at.
        target = std::filesystem::weakly_canonical(path, error);
        if (error) {
            return {WriteFileStatus::CannotCreate, Utf8ToUtf16(error.message())};
        }
    }
    return ReplaceWholeFile(target, pieces, durability);
}

}  // namespace

WriteFileResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
    // A single piece, written with a sync.
    return Replace(path, {&bytes, 1}, Durability::Synced);
}

WriteFileResult ReplaceCacheFileContents(const std::filesystem::path& path,
                                         std::span<const std::string_view> pieces) {
    // Cache files are written without the sync.
    return Replace(path, pieces, Durability::Unsynced);
}

std::u16string_view ReadFailureText(ReadFileStatus status) {
    switch (status) {
        case ReadFileStatus::Ok:
            return u"it was read";
        case ReadFileStatus::CannotOpen:
            return u"it cannot be opened (missing, not readable, or a symbolic link that leads "
                   u"nowhere)";
        case ReadFileStatus::CannotMeasure:
            return u"it is not a regular file";
        case ReadFileStatus::TooLarge:
            return u"it is larger than 16 MB";
        case ReadFileStatus::ReadFailed:
            break;
    }
    return u"reading it failed";
}

std::u16string ReadFailureText(ReadFileStatus status, int systemError) {
    const bool systemSays =
        status == ReadFileStatus::CannotOpen || status == ReadFileStatus::ReadFailed;
    // The system's text is used only for open and read failures that carry a nonzero code; every
    // other case gets the fixed text.
    return systemSays && systemError != 0 ? SystemErrorText(systemError)
                                          : std::u16string(ReadFailureText(status));
}

}  // namespace vocatra
