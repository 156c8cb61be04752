#pragma once

#include <memory>

#include "platform/linux/HidrawBus.h"
#include "platform/linux/InotifyChannelWatch.h"
#include "platform/linux/SystemSleeper.h"
#include "platform/linux/UdevDeviceMonitor.h"
#include "platform/linux/UdevDeviceTree.h"
#include "platform/linux/UnixChannelTransport.h"

namespace vocatra {

// The real devices: hidraw nodes, the udev device tree and its events, the driver
// extension's sockets in the user's runtime folder.
struct LinuxDevices {
    // The hidraw listing is kept between the monitor's events; without a monitor each
    // chip search lists the nodes afresh.
    LinuxDevices() {
        if (Monitor) {
            Hid.FollowChanges();
            Monitor->OnChange([this] { Hid.ListChanged(); });
        }
    }
    LinuxDevices(const LinuxDevices&) = delete;
    LinuxDevices& operator=(const LinuxDevices&) = delete;

    HidrawBus Hid;
    UdevDeviceTree Tree;
    // Null when the udev monitor cannot be set up: hot-plug then goes unnoticed.
    std::unique_ptr<UdevDeviceMonitor> Monitor = UdevDeviceMonitor::Create();
    std::optional<std::filesystem::path> RuntimeFolder = UserRuntimeFolder();
    UnixChannelTransport Channel{RuntimeFolder};
    // Null without a runtime folder to watch: the extension is then found at arrivals only.
    std::unique_ptr<InotifyChannelWatch> ChannelEvents =
        RuntimeFolder ? InotifyChannelWatch::Create(*RuntimeFolder) : nullptr;
    SystemSleeper Sleep;
};

}  // namespace vocatra
