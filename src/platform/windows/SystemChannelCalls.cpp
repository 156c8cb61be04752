/*
 * Implements the channel calls over the Win32 device file API. Open turns a device path into a
 * handle; Control passes one request code, with its input and output buffers, to DeviceIoControl;
 * Close releases the handle. Handles cross the interface as SystemHandle values cast from HANDLE,
 * and are cast back for each call.
 */
#include <windows.h>

#include <limits>

#include "platform/windows/DeviceFile.h"
#include "platform/windows/WindowsChannelTransport.h"

namespace vocatra {
namespace {

class SystemCalls final : public ChannelCalls {
  public:
    std::optional<SystemHandle> Open(std::u16string_view path) override {
        const HANDLE handle = OpenDeviceFile(path);
        if (handle == INVALID_HANDLE_VALUE) {
            return std::nullopt;
        }
        // INVALID_HANDLE_VALUE never crosses the interface; it has already become an empty
        // optional.
        return reinterpret_cast<SystemHandle>(handle);
    }

    void Close(SystemHandle handle) override { CloseHandle(Raw(handle)); }

    std::optional<std::uint32_t> Control(SystemHandle handle, std::uint32_t code,
                                         std::span<const std::uint8_t> input,
                                         std::span<std::uint8_t> output) override {
        constexpr std::size_t kMax = std::numeric_limits<DWORD>::max();
        // DeviceIoControl takes DWORD sizes, so a span larger than a DWORD can hold is refused
        // instead of being truncated.
        if (input.size() > kMax || output.size() > kMax) {
            return std::nullopt;
        }
        DWORD returned = 0;
        // The request only reads its input buffer; the parameter is not const all the same.
        if (DeviceIoControl(Raw(handle), code,
                            input.empty() ? nullptr : const_cast<std::uint8_t*>(input.data()),
                            static_cast<DWORD>(input.size()),
                            output.empty() ? nullptr : output.data(),
                            static_cast<DWORD>(output.size()), &returned, nullptr) == 0) {
            return std::nullopt;
        }
        // The count of bytes the driver wrote into output, which can be less than the output's
        // size.
        return returned;
    }
};

}  // namespace

std::shared_ptr<ChannelCalls> SystemChannelCalls() {
    return std::make_shared<SystemCalls>();
}

}  // namespace vocatra
