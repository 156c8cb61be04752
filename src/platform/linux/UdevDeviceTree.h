#pragma once

#include "platform/DeviceTree.h"

namespace vocatra {

// Present USB interfaces from libudev, each as USB\VID_vvvv&PID_pppp&REV_rrrr&MI_nn.
class UdevDeviceTree final : public DeviceTree {
  public:
    std::optional<std::vector<std::u16string>> HardwareIds() override;
};

}  // namespace vocatra
