/*
 * Implements the POSIX side of reading, replacing and appending to files, plus the process checks
 * used to judge stale temporaries. Descriptors live in FileDescriptor, which closes them when it
 * goes out of scope, and failures travel as errno values turned into text by SystemErrorText.
 * ReplaceWholeFile checks the target, clears stale temporaries, claims a fresh temporary name
 * exclusively, lets FillTemporary write, chmod, sync and close it, and renames it over the target.
 * For Synced writes it then syncs the folder, so that the rename itself survives a crash.
 */
#include "common/AppendFile.h"
#include "common/FileBytes.h"
#include "common/FileReplacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "common/OwnedHandle.h"
#include "common/Text.h"

namespace vocatra {
namespace {

bool CloseDescriptor(int fd) {
    return ::close(fd) == 0;
}
using FileDescriptor = OwnedHandle<int, -1, CloseDescriptor>;

// Loops because write may store only part of the buffer. EINTR means a signal came before anything
// was written, so the same call is retried.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written == 0) {
            errno = EIO;  // no progress and no error: the device gave up
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Syncing the folder makes the entry left by the rename durable; an empty parent path means the
// current folder. A failed open or sync here is not reported.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        ::fsync(dir.get());
    }
}

}  // namespace

ProcessNumber ThisProcess() {
    return static_cast<ProcessNumber>(::getpid());
}

// Signal 0 only checks that the process exists. ESRCH means none does, while EPERM, a process the
// caller may not signal, counts as still running.
bool ProcessEnded(ProcessNumber process) {
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

ReadFileStatus ReadFileBytes(const std::filesystem::path& path, std::string& bytes,
                             int* systemError) {
    // errno is read at once, inside the return, before the descriptor's destructor runs;
    // CannotMeasure and TooLarge leave systemError as it was.
    const auto failed = [systemError](ReadFileStatus status) {
        if (systemError != nullptr) {
            *systemError = errno;
        }
        return status;
    };
    // Non-blocking, so that a named pipe in the way cannot stall the open.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) {
        return failed(ReadFileStatus::CannotOpen);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return ReadFileStatus::CannotMeasure;
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    // The limit is 16 * 1024 * 1024 = 16777216 bytes, so a file of 16777217 bytes is TooLarge.
    if (size > kMaxTextFileBytes) {
        return ReadFileStatus::TooLarge;
    }
    // The buffer is sized once from fstat, so a file that grows meanwhile is read only up to its
    // old size, and one that shrank is cut by the resize below.
    std::string buffer(static_cast<std::size_t>(size), '\0');
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(file.get(), buffer.data() + filled, buffer.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failed(ReadFileStatus::ReadFailed);
        }
        if (got == 0) {
            break;  // the file shrank since it was measured
        }
        filled += static_cast<std::size_t>(got);
    }
    buffer.resize(filled);
    bytes = std::move(buffer);
    return ReadFileStatus::Ok;
}

namespace {

WriteFileResult Failed(WriteFileStatus status, int error) {
    return {status, SystemErrorText(error)};
}

// Writes the pieces one after the other, keeps the permissions, syncs and closes; false with
// errno set when a step fails.
bool FillTemporary(FileDescriptor& file, std::span<const std::string_view> pieces,
                   const struct stat* existing, bool synced) {
    for (const std::string_view bytes : pieces) {
        if (!WriteAll(file.get(), bytes)) {
            return false;
        }
    }
    // The 07777 mask keeps the permission bits with set-user-ID, set-group-ID and sticky, and
    // drops the file type bits. fchmod runs before fsync so the mode reaches the disk with the
    // data.
    if (existing != nullptr && ::fchmod(file.get(), existing->st_mode & 07777) != 0) {
        return false;
    }
    if (synced && ::fsync(file.get()) != 0) {
        return false;
    }
    // close can report a write error the system deferred, so its result counts like any other
    // step.
    return file.Close();
}

}  // namespace

WriteFileResult ReplaceWholeFile(const std::filesystem::path& target,
                                 std::span<const std::string_view> pieces, Durability durability) {
    const bool synced = durability == Durability::Synced;

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A folder or other non-regular file at the target is refused as ReadOnly, with the
    // not-a-regular-file text.
    if (exists && !S_ISREG(existing.st_mode)) {
        return {WriteFileStatus::ReadOnly,
                std::u16string(ReadFailureText(ReadFileStatus::CannotMeasure))};
    }
    // A file without its owner's write permission counts as read-only, even for root.
    if (exists && (existing.st_mode & S_IWUSR) == 0) {
        return Failed(WriteFileStatus::ReadOnly, EACCES);
    }
    // access tests the real user's write permission, as for a mode-0644 file owned by someone
    // else.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        return Failed(WriteFileStatus::ReadOnly, errno);
    }

    RemoveStaleTemporaries(target);
    std::filesystem::path temporary;
    int fd = -1;
    // O_EXCL makes each claim exclusive: EEXIST moves on to the next attempt's name, any other
    // error is final, and after 100 taken names the loop ends with no descriptor.
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameBeside(target, attempt);
        // Mode 0666 is narrowed by the process umask; an existing file's mode is copied later by
        // FillTemporary.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return Failed(WriteFileStatus::CannotCreate, errno);
        }
    }
    FileDescriptor file(fd);
    if (!file.valid()) {
        return Failed(WriteFileStatus::CannotCreate, EEXIST);
    }
    if (!FillTemporary(file, pieces, exists ? &existing : nullptr, synced) ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
        // errno is saved before unlink, which may overwrite it, so the reason given is that of the
        // failed step.
        const int failure = errno;
        ::unlink(temporary.c_str());
        return Failed(WriteFileStatus::WriteFailed, failure);
    }
    if (synced) {
        SyncFolder(target.parent_path());
    }
    return {};
}

std::u16string SystemErrorText(int error) {
    return Utf8ToUtf16(std::generic_category().message(error));
}

Result<AppendFile> AppendFile::Open(const std::filesystem::path& file) {
    // O_APPEND moves every write to the current end, even while other processes append to the same
    // file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Error{SystemErrorText(errno)};
    }
    return AppendFile(fd);
}

AppendFile::~AppendFile() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
    }
}

// One write per append, retried only on EINTR; a write that stores fewer bytes than given is
// reported with the no-space text.
std::optional<std::u16string> AppendFile::Append(std::string_view bytes) {
    ssize_t written = -1;
    do {
        written = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(bytes.size())) {
        return std::nullopt;
    }
    return SystemErrorText(written < 0 ? errno : ENOSPC);  // a short append: the disk is full
}

}  // namespace vocatra
