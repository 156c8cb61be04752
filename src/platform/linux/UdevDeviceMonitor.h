#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/DeviceMonitor.h"
#include "platform/linux/Udev.h"

namespace vocatra {

// Device-interface events from the udev netlink: every USB interface and every hidraw node
// that comes or goes. A hidraw node's events carry the HID interface class and a path with
// the IDs of its HID device (VID_vvvv&PID_pppp), read from the device path so that they are
// there also when the node is already gone.
class UdevDeviceMonitor final : public DeviceMonitor {
  public:
    // Null when the monitor cannot be set up.
    static std::unique_ptr<UdevDeviceMonitor> Create();

    WakeSource Wakeup() const override;
    std::vector<DeviceEvent> TakeEvents() override;

    // Called when taken events show that a device came or went.
    void OnChange(std::function<void()> changed) { changed_ = std::move(changed); }

  private:
    UdevDeviceMonitor(UdevPtr context, UdevMonitorPtr monitor)
        : context_(std::move(context)), monitor_(std::move(monitor)) {}

    UdevPtr context_;
    UdevMonitorPtr monitor_;
    std::function<void()> changed_;
};

// The event a udev action on a device makes; none for actions other than add and remove and
// for other kinds of device.
std::optional<DeviceEvent> DeviceEventFromUdev(std::string_view action, std::string_view subsystem,
                                               std::string_view devpath);

}  // namespace vocatra
