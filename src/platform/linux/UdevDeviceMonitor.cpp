/*
 * Turns udev's netlink device events into DeviceEvents. Create sets up a monitor filtered to USB
 * interfaces and hidraw nodes and makes its descriptor non-blocking. The owner waits on the
 * descriptor that Wakeup gives, then TakeEvents drains every queued event. It keeps the add and
 * remove events through DeviceEventFromUdev and calls the change callback once per batch.
 */
#include "platform/linux/UdevDeviceMonitor.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>

#include "common/Text.h"

namespace vocatra {
namespace {

bool IsHexWord(std::string_view text) {
    return text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

// A HID device directory is named "BBBB:VVVV:PPPP.NNNN"; its vendor and product ID.
std::string IdsFromDevpath(std::string_view devpath) {
    std::size_t start = 0;
    // Walks the slash-separated parts; after the last part, start passes the path's size and the
    // loop stops. A leading slash yields an empty first part, which fails the size check.
    while (start <= devpath.size()) {
        std::size_t end = devpath.find('/', start);
        if (end == std::string_view::npos) {
            end = devpath.size();
        }
        const std::string_view part = devpath.substr(start, end - start);
        // Checks the layout BBBB:VVVV:PPPP.NNNN. A part such as 0003:abcd:12ef.0001 gives
        // VID_ABCD&PID_12EF, with the whole text upper-cased.
        if (part.size() > 15 && part[4] == ':' && part[9] == ':' && part[14] == '.' &&
            IsHexWord(part.substr(0, 4)) && IsHexWord(part.substr(5, 4)) &&
            IsHexWord(part.substr(10, 4))) {
            std::string ids =
                "VID_" + std::string(part.substr(5, 4)) + "&PID_" + std::string(part.substr(10, 4));
            for (char& c : ids) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            return ids;
        }
        start = end + 1;
    }
    // With no such part the result is empty, and the HID path below has nothing between its two #
    // signs.
    return {};
}

}  // namespace

std::optional<DeviceEvent> DeviceEventFromUdev(std::string_view action, std::string_view subsystem,
                                               std::string_view devpath) {
    DeviceEvent event;
    if (action == "add") {
        event.Kind = DeviceEventKind::Arrival;
    } else if (action == "remove") {
        event.Kind = DeviceEventKind::Removal;
    } else {
        return std::nullopt;
    }
    if (subsystem == "hidraw") {
        event.InterfaceClass = std::u16string(kHidInterfaceClass);
        event.DevicePath =
            Latin1ToUtf16("HID#" + IdsFromDevpath(devpath) + "#" + std::string(devpath));
    } else if (subsystem == "usb") {
        event.InterfaceClass = u"usb_interface";
        event.DevicePath = Latin1ToUtf16("USB#" + std::string(devpath));
    } else {
        return std::nullopt;
    }
    return event;
}

std::unique_ptr<UdevDeviceMonitor> UdevDeviceMonitor::Create() {
    UdevPtr context(udev_new());
    if (!context) {
        return nullptr;
    }
    // Events from the "udev" source arrive after udev has handled the device.
    UdevMonitorPtr monitor(udev_monitor_new_from_netlink(context.get(), "udev"));
    if (!monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "usb", "usb_interface") <
            0 ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0) {
        return nullptr;
    }
    const int fd = udev_monitor_get_fd(monitor.get());
    const int flags = ::fcntl(fd, F_GETFL);
    // Non-blocking, so TakeEvents' receive loop ends once the queue is empty instead of waiting.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        return nullptr;
    }
    return std::unique_ptr<UdevDeviceMonitor>(
        new UdevDeviceMonitor(std::move(context), std::move(monitor)));
}

WakeSource UdevDeviceMonitor::Wakeup() const {
    return WakeSource::FromDescriptor(udev_monitor_get_fd(monitor_.get()));
}

std::vector<DeviceEvent> UdevDeviceMonitor::TakeEvents() {
    std::vector<DeviceEvent> events;
    // A null device means nothing more is queued, which ends the loop. Each device's reference is
    // dropped at the end of its pass.
    while (UdevDevicePtr device{udev_monitor_receive_device(monitor_.get())}) {
        const char* action = udev_device_get_action(device.get());
        const char* subsystem = udev_device_get_subsystem(device.get());
        const char* devpath = udev_device_get_devpath(device.get());
        // A device lacking an action, subsystem or devpath is skipped.
        if (!action || !subsystem || !devpath) {
            continue;
        }
        if (auto event = DeviceEventFromUdev(action, subsystem, devpath)) {
            events.push_back(std::move(*event));
        }
    }
    // The callback runs at most once per call, and only when at least one event was kept.
    if (!events.empty() && changed_) {
        changed_();
    }
    return events;
}

}  // namespace vocatra
