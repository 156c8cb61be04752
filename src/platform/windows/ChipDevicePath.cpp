/*
 * Tells whether a device path contains the chip's IDs as "VID_xxxx&PID_xxxx", anywhere and in
 * either case; IDs 0x1A2B and 0x3 look for "VID_1A2B&PID_0003".
 */
#include "platform/windows/ChipDevicePath.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace vocatra {

bool NamesChip(std::wstring_view path, UsbIds chip) {
    wchar_t ids[32] = {};
    std::swprintf(ids, std::size(ids), L"VID_%04X&PID_%04X", unsigned{chip.VendorId},
                  unsigned{chip.ProductId});
    const std::wstring_view wanted(ids);
    const auto same = [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); };
    return std::search(path.begin(), path.end(), wanted.begin(), wanted.end(), same) != path.end();
}

}  // namespace vocatra
