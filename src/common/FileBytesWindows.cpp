/*
 * Implements the Windows side of the same contracts with Win32 calls. Handles are held in
 * FileHandle as integers and closed when it goes out of scope, and failures travel as GetLastError
 * codes passed to SystemErrorText, which asks the system for its message. ReplaceWholeFile follows
 * the POSIX path: a read-only check, stale temporaries removed, an exclusive temporary written,
 * flushed and closed, then MoveFileExW over the target. For Synced writes MOVEFILE_WRITE_THROUGH
 * takes the place of a folder sync.
 */
#include <windows.h>

#include <string>
#include <system_error>

#include "common/AppendFile.h"
#include "common/FileBytes.h"
#include "common/FileReplacement.h"
#include "common/OwnedHandle.h"
#include "common/Text.h"

namespace vocatra {
namespace {

bool CloseFileHandle(std::intptr_t handle) {
    return CloseHandle(reinterpret_cast<HANDLE>(handle)) != 0;
}
// Kept as an integer: INVALID_HANDLE_VALUE, a cast, cannot stand in a template.
using FileHandle = OwnedHandle<std::intptr_t, -1, CloseFileHandle>;

HANDLE Raw(const FileHandle& file) {
    return reinterpret_cast<HANDLE>(file.get());
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a DWORD length, so a longer input goes in pieces of at most 1 << 30
        // bytes (1 GiB), each well within that range.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0) {
            return false;
        }
        if (written == 0) {
            // A write that stores nothing without failing gets ERROR_WRITE_FAULT, so callers that
            // read GetLastError still find a reason.
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

WriteFileResult Failed(WriteFileStatus status, DWORD error) {
    return {status, SystemErrorText(static_cast<int>(error))};
}

}  // namespace

std::u16string SystemErrorText(int error) {
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text itself, which is why the
    // pointer's address is passed and LocalFree releases it.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message;
    if (length > 0 && text != nullptr) {
        // wchar_t is 16 bits on Windows, so the UTF-16 text is copied as char16_t unchanged.
        message.assign(reinterpret_cast<const char16_t*>(text), length);
        LocalFree(text);
    }
    // System messages end in a period and CR LF; trimming turns "Access is denied.\r\n" into
    // "Access is denied" so it reads well inside a longer message.
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                                message.back() == u' ' || message.back() == u'.')) {
        message.pop_back();
    }
    // With no system text, error 123 becomes "error 123".
    return message.empty() ? u"error " + Utf8ToUtf16(std::to_string(error)) : message;
}

ProcessNumber ThisProcess() {
    return GetCurrentProcessId();
}

bool ProcessEnded(ProcessNumber process) {
    // SYNCHRONIZE is the access that waiting on the process needs.
    const HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr) {
        // Any other failure, such as access denied, means a process with that number exists, so it
        // counts as running.
        return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    }
    // A zero timeout only polls: a signalled handle means the process has exited though its number
    // is still held open.
    const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    CloseHandle(handle);
    return ended;
}

ReadFileStatus ReadFileBytes(const std::filesystem::path& path, std::string& bytes,
                             int* systemError) {
    // The code is read at once, inside the return; CannotMeasure and TooLarge leave systemError as
    // it was.
    const auto failed = [systemError](ReadFileStatus status) {
        if (systemError != nullptr) {
            *systemError = static_cast<int>(GetLastError());
        }
        return status;
    };
    // Folders open too, so that one in the way is told apart from a missing file.
    FileHandle file(reinterpret_cast<std::intptr_t>(CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
    if (!file.valid()) {
        return failed(ReadFileStatus::CannotOpen);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    // FILE_TYPE_DISK rules out pipes and character devices, and the directory attribute catches a
    // folder opened through FILE_FLAG_BACKUP_SEMANTICS; each of them reports CannotMeasure.
    if (GetFileType(Raw(file)) != FILE_TYPE_DISK ||
        GetFileInformationByHandle(Raw(file), &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        GetFileSizeEx(Raw(file), &size) == 0) {
        return ReadFileStatus::CannotMeasure;
    }
    if (static_cast<std::uintmax_t>(size.QuadPart) > kMaxTextFileBytes) {
        return ReadFileStatus::TooLarge;
    }
    // The size is at most kMaxTextFileBytes here, so neither the size_t cast nor the DWORD length
    // of each read can overflow.
    std::string buffer(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        DWORD got = 0;
        if (ReadFile(Raw(file), buffer.data() + filled, static_cast<DWORD>(buffer.size() - filled),
                     &got, nullptr) == 0) {
            return failed(ReadFileStatus::ReadFailed);
        }
        if (got == 0) {
            break;  // the file shrank since it was measured
        }
        filled += got;
    }
    buffer.resize(filled);
    bytes = std::move(buffer);
    return ReadFileStatus::Ok;
}

WriteFileResult ReplaceWholeFile(const std::filesystem::path& target,
                                 std::span<const std::string_view> pieces, Durability durability) {
    const bool synced = durability == Durability::Synced;
    // INVALID_FILE_ATTRIBUTES stands for a missing target and for one whose attributes cannot be
    // read; both go on as a new file.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {WriteFileStatus::ReadOnly,
                std::u16string(ReadFailureText(ReadFileStatus::CannotMeasure))};
    }
    // A set read-only attribute fails as ReadOnly with the access-denied text before any temporary
    // is made.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return Failed(WriteFileStatus::ReadOnly, ERROR_ACCESS_DENIED);
    }

    RemoveStaleTemporaries(target);
    std::filesystem::path temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    // CREATE_NEW fails with ERROR_FILE_EXISTS on a taken name, which moves on to the next attempt;
    // any other error ends the write as CannotCreate. Share mode 0 keeps other handles off the
    // temporary while it is written.
    for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = TemporaryNameBeside(target, attempt);
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return Failed(WriteFileStatus::CannotCreate, GetLastError());
        }
    }
    FileHandle file(reinterpret_cast<std::intptr_t>(handle));
    if (!file.valid()) {
        return Failed(WriteFileStatus::CannotCreate, ERROR_FILE_EXISTS);
    }
    bool written = true;
    for (const std::string_view bytes : pieces) {
        // Once a step fails, && skips the later writes and the flush.
        written = written && WriteAll(Raw(file), bytes);
    }
    written = written && (!synced || FlushFileBuffers(Raw(file)) != 0);
    // Close stands first so it runs whatever failed before, and the handle is closed before the
    // move.
    written = file.Close() && written;
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite the target; MOVEFILE_WRITE_THROUGH makes
    // the call return only once the move is flushed to disk.
    const DWORD how = MOVEFILE_REPLACE_EXISTING | (synced ? MOVEFILE_WRITE_THROUGH : 0);
    if (!written || MoveFileExW(temporary.c_str(), target.c_str(), how) == 0) {
        // Read before DeleteFileW, which sets its own error code.
        const DWORD failure = GetLastError();
        DeleteFileW(temporary.c_str());
        return Failed(WriteFileStatus::WriteFailed, failure);
    }
    return {};
}

// OPEN_ALWAYS opens an existing file or creates a missing one, and the share modes let other
// handles read and append meanwhile.
Result<AppendFile> AppendFile::Open(const std::filesystem::path& file) {
    // Append access only: every write goes to the end, whoever else appends.
    const HANDLE handle =
        CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return Error{SystemErrorText(static_cast<int>(GetLastError()))};
    }
    return AppendFile(reinterpret_cast<std::intptr_t>(handle));
}

AppendFile::~AppendFile() {
    if (handle_ != kNone) {
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
    }
}

// One WriteFile per append; success needs every byte stored, and a short write with no error code
// is reported as ERROR_DISK_FULL.
std::optional<std::u16string> AppendFile::Append(std::string_view bytes) {
    DWORD written = 0;
    if (WriteFile(reinterpret_cast<HANDLE>(handle_), bytes.data(), static_cast<DWORD>(bytes.size()),
                  &written, nullptr) != 0 &&
        written == bytes.size()) {
        return std::nullopt;
    }
    return SystemErrorText(static_cast<int>(
        written < bytes.size() && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError()));
}

}  // namespace vocatra
