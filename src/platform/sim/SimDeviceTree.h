#pragma once

#include "platform/DeviceTree.h"

namespace vocatra::sim {

// Present devices as a list of first hardware IDs, in enumeration order.
class SimDeviceTree final : public DeviceTree {
  public:
    std::optional<std::vector<std::u16string>> HardwareIds() override {
        if (Unavailable) {
            return std::nullopt;
        }
        return Ids;
    }
    std::u16string SerialNumber(std::uint16_t, std::uint16_t) override { return Serial; }

    std::vector<std::u16string> Ids;
    bool Unavailable = false;
    std::u16string Serial;  // of whichever chip is asked for
};

}  // namespace vocatra::sim
