#pragma once

#include <memory>

#include "platform/linux/HidrawBus.h"
#include "platform/linux/SystemSleeper.h"
#include "platform/linux/UdevDeviceMonitor.h"
#include "platform/linux/UdevDeviceTree.h"
#include "platform/linux/UnixChannelTransport.h"

namespace vocatra {

// The real devices: hidraw nodes, the udev device tree and its events, the driver
// extension's sockets in the user's runtime folder.
struct LinuxDevices {
    HidrawBus Hid;
    UdevDeviceTree Tree;
    // Null when the udev monitor cannot be set up: hot-plug then goes unnoticed.
    std::unique_ptr<UdevDeviceMonitor> Monitor = UdevDeviceMonitor::Create();
    UnixChannelTransport Channel{UserRuntimeFolder()};
    SystemSleeper Sleep;
};

}  // namespace vocatra
