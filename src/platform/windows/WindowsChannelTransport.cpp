#include "platform/windows/WindowsChannelTransport.h"

#include <optional>

namespace vocatra {
namespace {

constexpr std::u16string_view kDevicePrefix = u"\\\\.\\";

// Only the extension's names are opened: "\\.\" and a name without a further separator, so
// that no file or other path is ever taken for the extension.
bool IsDeviceName(std::u16string_view deviceName) {
    if (!deviceName.starts_with(kDevicePrefix)) {
        return false;
    }
    const std::u16string_view name = deviceName.substr(kDevicePrefix.size());
    return !name.empty() && name.find_first_of(u"/\\:") == std::u16string_view::npos &&
           name.find(u'\0') == std::u16string_view::npos;
}

class WindowsChannelConnection final : public ChannelConnection {
  public:
    WindowsChannelConnection(std::shared_ptr<ChannelCalls> calls, SystemHandle handle)
        : handle_(std::in_place, std::move(calls), handle) {}

    std::optional<std::vector<std::uint8_t>> Control(std::uint32_t code,
                                                     std::span<const std::uint8_t> input,
                                                     std::uint32_t outputCapacity) override {
        if (!handle_) {
            return std::nullopt;  // one request per open, as on every system
        }
        std::vector<std::uint8_t> output(outputCapacity);
        const auto returned = handle_->calls().Control(handle_->get(), code, input, output);
        handle_.reset();  // closed right after the request
        if (!returned || *returned > outputCapacity) {
            return std::nullopt;
        }
        output.resize(*returned);
        return output;
    }

  private:
    std::optional<CallHandle<ChannelCalls>> handle_;
};

}  // namespace

WindowsChannelTransport::WindowsChannelTransport(std::shared_ptr<ChannelCalls> calls)
    : calls_(std::move(calls)) {}

std::unique_ptr<ChannelConnection> WindowsChannelTransport::Open(std::u16string_view deviceName) {
    if (!IsDeviceName(deviceName)) {
        return nullptr;
    }
    const auto handle = calls_->Open(deviceName);
    if (!handle) {
        return nullptr;
    }
    return std::make_unique<WindowsChannelConnection>(calls_, *handle);
}

}  // namespace vocatra
