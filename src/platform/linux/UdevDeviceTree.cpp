/*
 * Reads the present USB devices through libudev, on a new udev context each call. HardwareIds
 * lists every USB interface as an ID built from its interface number and its parent device's
 * vendor, product and release. SerialNumber reads the serial of the first USB device with the
 * given vendor and product. Both walk the devices with ForEachDevice and compare attributes in
 * upper case at fixed widths.
 */
#include "platform/linux/UdevDeviceTree.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "common/Text.h"
#include "platform/linux/Udev.h"

namespace vocatra {
namespace {

// An attribute without its trailing blanks; empty when missing.
std::string Attribute(udev_device* device, const char* name) {
    const char* value = device ? udev_device_get_sysattr_value(device, name) : nullptr;
    std::string text = value ? value : "";
    // Trailing whitespace is trimmed, so a value of abcd followed by a newline gives abcd.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    return text;
}

// An attribute in upper case; empty when missing or not `width` characters long.
std::string Field(udev_device* device, const char* name, std::size_t width) {
    std::string text = Attribute(device, name);
    // A value of the wrong length counts as missing; a one-character value where two are wanted
    // gives empty.
    if (text.size() != width) {
        return {};
    }
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::u16string HardwareIdOf(udev_device* interface) {
    // Vendor, product and release come from the parent usb_device. When that parent is null, Field
    // returns empty.
    udev_device* usb =
        udev_device_get_parent_with_subsystem_devtype(interface, "usb", "usb_device");
    const std::string vid = Field(usb, "idVendor", 4);
    const std::string pid = Field(usb, "idProduct", 4);
    const std::string rev = Field(usb, "bcdDevice", 4);
    const std::string mi = Field(interface, "bInterfaceNumber", 2);
    // Any missing part gives an empty ID rather than a partial one.
    if (vid.empty() || pid.empty() || rev.empty() || mi.empty()) {
        return {};
    }
    return Latin1ToUtf16("USB\\VID_" + vid + "&PID_" + pid + "&REV_" + rev + "&MI_" + mi);
}

std::string Hex4(std::uint16_t value) {
    char text[8];
    // Four upper-case digits with leading zeros: 0x0a1 gives 00A1, which compares equal to the
    // upper-cased idVendor and idProduct.
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// Calls `each` with every present device of the subsystem and type until it returns true;
// false when the devices cannot be had.
template <typename Each>
bool ForEachDevice(const char* subsystem, const char* type, Each each) {
    UdevPtr context(udev_new());
    if (!context) {
        return false;
    }
    UdevEnumeratePtr enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), subsystem) < 0 ||
        udev_enumerate_add_match_property(enumeration.get(), "DEVTYPE", type) < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0) {
        return false;
    }
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        UdevDevicePtr device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (each(device.get())) {
            break;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::u16string>> UdevDeviceTree::HardwareIds() {
    std::vector<std::u16string> ids;
    if (!ForEachDevice("usb", "usb_interface", [&ids](udev_device* device) {
            ids.push_back(device ? HardwareIdOf(device) : std::u16string());
            // Returning false visits every interface. Each interface adds one entry, empty when it
            // cannot be read, so the count matches the enumeration.
            return false;
        })) {
        return std::nullopt;
    }
    return ids;
}

std::u16string UdevDeviceTree::SerialNumber(std::uint16_t vendorId, std::uint16_t productId) {
    const std::string vid = Hex4(vendorId);
    const std::string pid = Hex4(productId);
    std::u16string serial;
    (void)ForEachDevice("usb", "usb_device", [&](udev_device* device) {
        if (Field(device, "idVendor", 4) != vid || Field(device, "idProduct", 4) != pid) {
            return false;
        }
        serial = Utf8ToUtf16(Attribute(device, "serial"));
        // The first matching device ends the walk.
        return true;
    });
    return serial;
}

}  // namespace vocatra
