#pragma once

#include <string_view>

#include "platform/UsbIds.h"

namespace vocatra {

// Whether a device path or ID names the chip: a USB device's carry "VID_xxxx&PID_xxxx" (four
// hexadecimal digits each), in either case.
bool NamesChip(std::wstring_view path, UsbIds chip);

}  // namespace vocatra
