/*
 * Builds the message for a chip with these IDs whose interface the HID bus says this user may not
 * open: the IDs as hex, the first refused interface, and the shell commands that install and load
 * a udev rule for exactly those IDs.
 */
#include "app/ChipAccess.h"

#include <cstdio>

#include "common/Text.h"

namespace vocatra {

std::optional<std::u16string> ChipAccessRefusal(HidBus& bus, std::uint16_t vendorId,
                                                std::uint16_t productId) {
    const std::vector<std::string> refused = bus.RefusedInterfaces(vendorId, productId);
    // No refused interface means either the chip opens or it is not there; either way there is
    // nothing to tell.
    if (refused.empty()) {
        return std::nullopt;
    }
    char ids[16];
    // Each "%04x" of a 16-bit value gives exactly four digits, so vendor 0x1b3f and product 0x2008
    // give "1b3f:2008": nine characters and the end mark fit in 16. The vendor is then the first
    // four characters and the product the four after the colon.
    std::snprintf(ids, sizeof ids, "%04x:%04x", unsigned{vendorId}, unsigned{productId});
    const std::string vendor(ids, 4);
    const std::string product(ids + 5, 4);
    const std::string text = "Vocatra found the USB audio chip " + std::string(ids) +
                             " but may not open " + refused.front() +
                             ". Install the udev rule that lets the user at the seat open it:\n"
                             "  echo 'SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" +
                             vendor + "\", ATTRS{idProduct}==\"" + product +
                             "\", TAG+=\"uaccess\"' | sudo tee /etc/udev/rules.d/70-vocatra.rules\n"
                             "  sudo udevadm control --reload\n"
                             "  sudo udevadm trigger --subsystem-match=hidraw\n"
                             "then unplug the headset and plug it in again.";
    return Utf8ToUtf16(text);
}

}  // namespace vocatra
