#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vocatra {

// Every present device of every kind, as hardware IDs of the form
// USB\VID_vvvv&PID_pppp&REV_rrrr&MI_nn.
class DeviceTree {
  public:
    virtual ~DeviceTree() = default;

    // The first hardware ID of each present device in enumeration order (an empty text where
    // it cannot be read); none when the set of devices cannot be had.
    virtual std::optional<std::vector<std::u16string>> HardwareIds() = 0;
    // The serial number of the first present USB device with these IDs; empty when it has
    // none, or when no such device is there.
    virtual std::u16string SerialNumber(std::uint16_t vendorId, std::uint16_t productId) = 0;
};

}  // namespace vocatra
