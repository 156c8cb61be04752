#include "common/FileBytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "common/Text.h"

namespace vocatra {
namespace {

// Owns one file descriptor.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing reports errors of delayed writes, so the writer checks it.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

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

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    auto name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter++) + "-" + std::to_string(attempt);
    return target.parent_path() / name;
}

// Temporary files of writes whose process died before the rename; those of live processes
// (another thread's write, another instance) are left alone.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             target.parent_path().empty() ? "." : target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + prefix.size()));
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) {
            ::unlink(entry.path().c_str());
        }
    }
}

void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        ::fsync(dir.get());
    }
}

}  // namespace

ReadFileStatus ReadFileBytes(const std::filesystem::path& path, std::string& bytes,
                             int* systemError) {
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
    if (size > kMaxTextFileBytes) {
        return ReadFileStatus::TooLarge;
    }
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

enum class Durability { Synced, Unsynced };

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
    if (existing != nullptr && ::fchmod(file.get(), existing->st_mode & 07777) != 0) {
        return false;
    }
    if (synced && ::fsync(file.get()) != 0) {
        return false;
    }
    return file.Close();
}

WriteFileResult Replace(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                        Durability durability) {
    const bool synced = durability == Durability::Synced;
    std::error_code error;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, error)) {
        target = std::filesystem::weakly_canonical(path, error);
        if (error) {
            return {WriteFileStatus::CannotCreate, Utf8ToUtf16(error.message())};
        }
    }

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        return {WriteFileStatus::ReadOnly,
                std::u16string(ReadFailureText(ReadFileStatus::CannotMeasure))};
    }
    // A file without its owner's write permission counts as read-only, even for root.
    if (exists && (existing.st_mode & S_IWUSR) == 0) {
        return Failed(WriteFileStatus::ReadOnly, EACCES);
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        return Failed(WriteFileStatus::ReadOnly, errno);
    }

    RemoveStaleTemporaries(target);
    std::filesystem::path temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameBeside(target, attempt);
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
        const int failure = errno;
        ::unlink(temporary.c_str());
        return Failed(WriteFileStatus::WriteFailed, failure);
    }
    if (synced) {
        SyncFolder(target.parent_path());
    }
    return {};
}

}  // namespace

std::u16string SystemErrorText(int error) {
    return Utf8ToUtf16(std::generic_category().message(error));
}

Result<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string_view suffix) {
    constexpr int kNames = 100;
    for (int n = 1; n <= kNames; ++n) {
        std::filesystem::path aside = file;
        aside += std::string(suffix) + (n == 1 ? "" : "-" + std::to_string(n));
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) {
            continue;  // an earlier one is kept
        }
        std::filesystem::rename(file, aside, error);
        if (error) {
            return Error{Utf8ToUtf16(error.message())};
        }
        return aside;
    }
    return Error{SystemErrorText(EEXIST)};
}

WriteFileResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
    return Replace(path, {&bytes, 1}, Durability::Synced);
}

WriteFileResult ReplaceCacheFileContents(const std::filesystem::path& path,
                                         std::span<const std::string_view> pieces) {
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
    return systemSays && systemError != 0 ? SystemErrorText(systemError)
                                          : std::u16string(ReadFailureText(status));
}

}  // namespace vocatra
