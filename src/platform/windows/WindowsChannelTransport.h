#pragma once

#include <memory>

#include "platform/ChannelTransport.h"
#include "platform/windows/CallHandle.h"

namespace vocatra {

// The Windows calls the channel makes.
class ChannelCalls {
  public:
    virtual ~ChannelCalls() = default;

    // CreateFileW for reading and writing, shared for both, open existing, no flags; none when
    // it fails.
    virtual std::optional<SystemHandle> Open(std::u16string_view path) = 0;
    virtual void Close(SystemHandle handle) = 0;
    // DeviceIoControl without an overlapped record: the bytes returned into `output`, none
    // when the request failed.
    virtual std::optional<std::uint32_t> Control(SystemHandle handle, std::uint32_t code,
                                                 std::span<const std::uint8_t> input,
                                                 std::span<std::uint8_t> output) = 0;
};

// The system's own calls.
std::shared_ptr<ChannelCalls> SystemChannelCalls();

// The driver extension's devices as the system's named devices: a device name ("\\.\" and one
// name) is opened as it stands, and closed after its one request. Without the extension the
// open fails.
class WindowsChannelTransport final : public ChannelTransport {
  public:
    explicit WindowsChannelTransport(std::shared_ptr<ChannelCalls> calls = SystemChannelCalls());

    std::unique_ptr<ChannelConnection> Open(std::u16string_view deviceName) override;

  private:
    std::shared_ptr<ChannelCalls> calls_;
};

}  // namespace vocatra
