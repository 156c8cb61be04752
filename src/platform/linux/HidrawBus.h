#pragma once

#include "platform/HidBus.h"

namespace vocatra {

// HID interfaces as hidraw nodes: listed through libudev, reports on the control pipe with
// HIDIOCSOUTPUT and HIDIOCGINPUT, lengths from the report descriptor.
class HidrawBus final : public HidBus {
  public:
    std::optional<std::vector<std::string>> ListInterfaces() override;
    std::unique_ptr<HidHandle> Open(const std::string& path) override;
    // Tells a refusal by the error of an open: no access (EACCES, EPERM), not a busy device.
    std::vector<std::string> RefusedInterfaces(std::uint16_t vendorId,
                                               std::uint16_t productId) override;
};

}  // namespace vocatra
