#include "platform/linux/UdevDeviceTree.h"

#include <cctype>
#include <string>

#include "common/Text.h"
#include "platform/linux/Udev.h"

namespace vocatra {
namespace {

// An attribute in upper case; empty when missing or not `width` characters long.
std::string Field(udev_device* device, const char* name, std::size_t width) {
    const char* value = device ? udev_device_get_sysattr_value(device, name) : nullptr;
    std::string text = value ? value : "";
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    if (text.size() != width) {
        return {};
    }
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::u16string HardwareIdOf(udev_device* interface) {
    udev_device* usb =
        udev_device_get_parent_with_subsystem_devtype(interface, "usb", "usb_device");
    const std::string vid = Field(usb, "idVendor", 4);
    const std::string pid = Field(usb, "idProduct", 4);
    const std::string rev = Field(usb, "bcdDevice", 4);
    const std::string mi = Field(interface, "bInterfaceNumber", 2);
    if (vid.empty() || pid.empty() || rev.empty() || mi.empty()) {
        return {};
    }
    return Latin1ToUtf16("USB\\VID_" + vid + "&PID_" + pid + "&REV_" + rev + "&MI_" + mi);
}

}  // namespace

std::optional<std::vector<std::u16string>> UdevDeviceTree::HardwareIds() {
    UdevPtr context(udev_new());
    if (!context) {
        return std::nullopt;
    }
    UdevEnumeratePtr enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "usb") < 0 ||
        udev_enumerate_add_match_property(enumeration.get(), "DEVTYPE", "usb_interface") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0) {
        return std::nullopt;
    }
    std::vector<std::u16string> ids;
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        UdevDevicePtr device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        ids.push_back(device ? HardwareIdOf(device.get()) : std::u16string());
    }
    return ids;
}

}  // namespace vocatra
