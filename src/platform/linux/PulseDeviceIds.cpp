/*
 * Reads USB vendor and product IDs from a sound-server device's properties and compares them with
 * a chip's, parsing both spellings as hexadecimal.
 */
#include "platform/linux/PulseDeviceIds.h"

#include <charconv>
#include <string_view>

#include "platform/linux/PulseObjects.h"

namespace vocatra {

PulseDeviceIds PulseDeviceIds::Of(const pa_proplist* properties) {
    return {PulseProperty(properties, "device.vendor.id"),
            PulseProperty(properties, "device.product.id")};
}

bool PulseDeviceIds::Match(UsbIds chip) const {
    return ParseUsbId(VendorId) == chip.VendorId && ParseUsbId(ProductId) == chip.ProductId;
}

std::optional<std::uint16_t> ParseUsbId(const std::string& text) {
    std::string_view digits = text;
    // The prefix is stripped only when digits follow it, so "0x" alone is left whole and fails the
    // parse below.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
    }
    // At most four hex digits, so the value always fits 16 bits. Example: "0xd5f2" becomes "d5f2",
    // which is 0xd5f2, while "12345" is refused.
    if (digits.empty() || digits.size() > 4) {
        return std::nullopt;
    }
    std::uint16_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // Any trailing non-hex character, such as a sign or a space, gives none rather than a partial
    // value.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vocatra
