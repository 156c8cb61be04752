#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/Result.h"

namespace vocatra {

// A file written at its end only, each Append in one write, so that what two processes append
// to the same file never interleaves. Created when missing; closed when destroyed.
class AppendFile {
  public:
    // The system's reason when the file cannot be opened.
    static Result<AppendFile> Open(const std::filesystem::path& file);

    AppendFile(AppendFile&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
    AppendFile& operator=(AppendFile&&) = delete;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // The system's reason when the bytes were not all written (a full disk).
    std::optional<std::u16string> Append(std::string_view bytes);

  private:
    static constexpr std::intptr_t kNone = -1;
    explicit AppendFile(std::intptr_t handle) : handle_(handle) {}

    std::intptr_t handle_;  // the system's descriptor or handle
};

}  // namespace vocatra
