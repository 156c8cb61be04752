#pragma once

#include <filesystem>

#include "common/Result.h"
#include "platform/linux/UniqueFd.h"

namespace vocatra::extension {

// One service per user: a lock on a file in the user's private channel folder, held while the
// service runs and let go by the system when it ends, however it ends.
class ServiceLock {
  public:
    // Prepares the folder and takes the lock; the error says why the service may not run.
    static Result<ServiceLock> Acquire(const std::filesystem::path& folder);

  private:
    explicit ServiceLock(UniqueFd file) : file_(std::move(file)) {}

    UniqueFd file_;
};

}  // namespace vocatra::extension
