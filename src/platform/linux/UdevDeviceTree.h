#pragma once

#include "platform/DeviceTree.h"

namespace vocatra {

// Present USB interfaces from libudev, each as USB\VID_vvvv&PID_pppp&REV_rrrr&MI_nn.
class UdevDeviceTree final : public DeviceTree {
  public:
    std::optional<std::vector<std::u16string>> HardwareIds() override;
    // From the USB device's "serial" attribute.
    std::u16string SerialNumber(std::uint16_t vendorId, std::uint16_t productId) override;
};

}  // namespace vocatra
