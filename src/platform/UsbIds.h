#pragma once

#include <cstdint>

namespace vocatra {

// A USB device's vendor and product ID, by which the sound server's devices of the chip are
// found.
struct UsbIds {
    std::uint16_t VendorId = 0;
    std::uint16_t ProductId = 0;
    friend bool operator==(const UsbIds&, const UsbIds&) = default;
};

}  // namespace vocatra
