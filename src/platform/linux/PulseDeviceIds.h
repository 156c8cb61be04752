#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/UsbIds.h"
#include "platform/linux/PulseLibrary.h"

namespace vocatra {

// The USB IDs a device of the sound server carries in its properties "device.vendor.id" and
// "device.product.id": "d5f2" from PulseAudio, "0xd5f2" from PipeWire.
struct PulseDeviceIds {
    std::string VendorId;
    std::string ProductId;

    // Empty where the device has no such property.
    static PulseDeviceIds Of(const pa_proplist* properties);
    // Whether both are the chip's, read as hexadecimal in either spelling.
    bool Match(UsbIds chip) const;
};

// A USB ID property in either spelling (with or without "0x", any case); none when it is not
// four hexadecimal digits at most.
std::optional<std::uint16_t> ParseUsbId(const std::string& text);

}  // namespace vocatra
