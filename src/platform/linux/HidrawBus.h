#pragma once

#include "platform/HidBus.h"

namespace vocatra {

// HID interfaces as hidraw nodes: listed through libudev, reports on the control pipe with
// HIDIOCSOUTPUT and HIDIOCGINPUT, lengths from the report descriptor.
class HidrawBus final : public HidBus {
  public:
    std::optional<std::vector<std::string>> ListInterfaces() override;
    std::unique_ptr<HidHandle> Open(const std::string& path) override;
};

}  // namespace vocatra
