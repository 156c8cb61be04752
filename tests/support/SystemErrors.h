#pragma once

#if !defined(_WIN32)
#include <cerrno>
#endif

namespace vocatra::test {

// The system's numbers for the failures the tests bring about, to compare the reasons given
// with the system's own words (SystemErrorText).
#if defined(_WIN32)
inline constexpr int kFileMissing = 2;    // ERROR_FILE_NOT_FOUND
inline constexpr int kFolderMissing = 3;  // ERROR_PATH_NOT_FOUND
inline constexpr int kAccessDenied = 5;   // ERROR_ACCESS_DENIED
inline constexpr int kDiskFull = 112;     // ERROR_DISK_FULL
#else
inline constexpr int kFileMissing = ENOENT;
inline constexpr int kFolderMissing = ENOENT;
inline constexpr int kAccessDenied = EACCES;
inline constexpr int kDiskFull = ENOSPC;
#endif

// Symbolic links need rights a Windows user does not have by default, and Wine makes none.
#if defined(_WIN32)
inline constexpr bool kSymbolicLinks = false;
#define VOCATRA_SKIP_WITHOUT_SYMBOLIC_LINKS() GTEST_SKIP() << "no symbolic links on this system"
#else
inline constexpr bool kSymbolicLinks = true;
#define VOCATRA_SKIP_WITHOUT_SYMBOLIC_LINKS() static_cast<void>(0)
#endif

}  // namespace vocatra::test
