#pragma once

#include <memory>

#include "platform/DeviceTree.h"

namespace vocatra {

// The Windows calls the device tree makes: one SetupAPI set of every present device of every
// class (SetupDiGetClassDevsW with DIGCF_ALLCLASSES | DIGCF_PRESENT), walked with
// SetupDiEnumDeviceInfo until it fails and destroyed after; none when the set cannot be had.
class DeviceTreeCalls {
  public:
    virtual ~DeviceTreeCalls() = default;

    // Each device's SPDRP_HARDWAREID list as read (zero-separated texts, its size asked first);
    // none for a device where it cannot be read.
    virtual std::optional<std::vector<std::optional<std::u16string>>> HardwareIdLists() = 0;
    // Each device's instance ID (SetupDiGetDeviceInstanceIdW); empty where it cannot be read.
    virtual std::optional<std::vector<std::u16string>> InstanceIds() = 0;
};

// The system's own SetupAPI calls.
std::unique_ptr<DeviceTreeCalls> SystemDeviceTreeCalls();

// Present devices through SetupAPI. A USB device's serial number is the last part of its
// instance ID (USB\VID_vvvv&PID_pppp\serial); Windows makes up one with '&' in it for a device
// that has none.
class WindowsDeviceTree final : public DeviceTree {
  public:
    explicit WindowsDeviceTree(std::unique_ptr<DeviceTreeCalls> calls = SystemDeviceTreeCalls());

    std::optional<std::vector<std::u16string>> HardwareIds() override;
    std::u16string SerialNumber(std::uint16_t vendorId, std::uint16_t productId) override;

  private:
    std::unique_ptr<DeviceTreeCalls> calls_;
};

}  // namespace vocatra
