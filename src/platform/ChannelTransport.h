#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vocatra {

// An open device of the driver extension; it carries one control request.
class ChannelConnection {
  public:
    virtual ~ChannelConnection() = default;

    // Sends one control request; the output bytes (at most `outputCapacity`) when the request
    // succeeded, none when it failed.
    virtual std::optional<std::vector<std::uint8_t>> Control(std::uint32_t code,
                                                             std::span<const std::uint8_t> input,
                                                             std::uint32_t outputCapacity) = 0;
};

// Opens the driver extension's devices by name.
class ChannelTransport {
  public:
    virtual ~ChannelTransport() = default;

    // Null when the device does not open.
    virtual std::unique_ptr<ChannelConnection> Open(std::u16string_view deviceName) = 0;
};

}  // namespace vocatra
