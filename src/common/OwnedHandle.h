#pragma once

#include <utility>

namespace vocatra {

// Owns one handle of the system (a file descriptor, a Windows handle) and closes it once.
template <typename Handle, Handle kNone, bool (*kClose)(Handle)>
class OwnedHandle {
  public:
    explicit OwnedHandle(Handle handle) : handle_(handle) {}
    ~OwnedHandle() { Close(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    Handle get() const { return handle_; }
    bool valid() const { return handle_ != kNone; }
    // Closing reports errors of delayed writes, so a writer checks it.
    bool Close() {
        const Handle handle = std::exchange(handle_, kNone);
        return handle == kNone || kClose(handle);
    }

  private:
    Handle handle_;
};

}  // namespace vocatra
