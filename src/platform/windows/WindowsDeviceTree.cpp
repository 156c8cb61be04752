/*
 * Reads the present devices through DeviceTreeCalls: HardwareIds keeps the first text of each
 * device's zero-separated hardware ID list, and SerialNumber takes the serial from the first
 * instance ID under a USB vendor and product prefix.
 */
#include "platform/windows/WindowsDeviceTree.h"

#include <cstdio>

#include "common/Text.h"

namespace vocatra {

WindowsDeviceTree::WindowsDeviceTree(std::unique_ptr<DeviceTreeCalls> calls)
    : calls_(std::move(calls)) {}

std::optional<std::vector<std::u16string>> WindowsDeviceTree::HardwareIds() {
    const auto lists = calls_->HardwareIdLists();
    if (!lists) {
        return std::nullopt;
    }
    std::vector<std::u16string> ids;
    ids.reserve(lists->size());
    for (const auto& list : *lists) {
        // A device whose list could not be read still yields an entry, the empty text, so the
        // result keeps one entry per device.
        const std::u16string_view all = list ? std::u16string_view(*list) : std::u16string_view();
        ids.emplace_back(all.substr(0, all.find(u'\0')));
    }
    return ids;
}

std::u16string WindowsDeviceTree::SerialNumber(std::uint16_t vendorId, std::uint16_t productId) {
    char prefix[32];
    // For vendor 0x12AB and product 0x0003 the prefix is USB\VID_12AB&PID_0003\, and instance IDs
    // are compared with it regardless of case.
    std::snprintf(prefix, sizeof prefix, "USB\\VID_%04X&PID_%04X\\", unsigned{vendorId},
                  unsigned{productId});
    const std::u16string device = Latin1ToUtf16(prefix);
    const auto instances = calls_->InstanceIds();
    if (!instances) {
        return {};
    }
    for (const auto& instance : *instances) {
        // An interface of the device (…&MI_nn\…) does not match: its last part is Windows' own.
        if (instance.size() > device.size() &&
            EqualsIgnoreCase(std::u16string_view(instance).substr(0, device.size()), device)) {
            const std::u16string_view serial = std::u16string_view(instance).substr(device.size());
            // The first matching instance decides the result: a last part containing '&' gives an
            // empty serial, and the search does not go on.
            return serial.find(u'&') == std::u16string_view::npos ? std::u16string(serial)
                                                                  : std::u16string();
        }
    }
    return {};
}

}  // namespace vocatra
