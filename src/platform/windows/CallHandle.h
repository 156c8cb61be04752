#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace vocatra {

// A Windows handle as the call interfaces of the back ends pass it (a HANDLE's bits), so that
// the interfaces and their test fakes need no Windows header.
using SystemHandle = std::uintptr_t;

// Owns a handle that `Calls` opened and closes it through the same calls, once; the calls are
// shared so that a handle may outlive the object that opened it.
template <typename Calls>
class CallHandle {
  public:
    CallHandle(std::shared_ptr<Calls> calls, SystemHandle handle)
        : calls_(std::move(calls)), handle_(handle) {}
    ~CallHandle() { calls_->Close(handle_); }
    CallHandle(const CallHandle&) = delete;
    CallHandle& operator=(const CallHandle&) = delete;

    Calls& calls() const { return *calls_; }
    SystemHandle get() const { return handle_; }

  private:
    std::shared_ptr<Calls> calls_;
    SystemHandle handle_;
};

}  // namespace vocatra
