#pragma once

#include "platform/HidBus.h"

namespace vocatra {

// HID interfaces as hidraw nodes: listed through libudev with the IDs of their HID device,
// reports on the control pipe with HIDIOCSOUTPUT and HIDIOCGINPUT, lengths from the report
// descriptor.
class HidrawBus final : public HidBus {
  public:
    // Each listing asks udev afresh until the bus follows changes: from then on a listing is
    // kept until ListChanged says that a node came or went.
    void FollowChanges() { followed_ = true; }
    void ListChanged() { kept_.reset(); }

    std::optional<std::vector<HidInterface>> ListInterfaces() override;
    std::unique_ptr<HidHandle> Open(const std::string& path) override;
    // Tells a refusal by the error of an open: no access (EACCES, EPERM), not a busy device.
    std::vector<std::string> RefusedInterfaces(std::uint16_t vendorId,
                                               std::uint16_t productId) override;

  private:
    bool followed_ = false;
    std::optional<std::vector<HidInterface>> kept_;
};

// The vendor and product ID in a HID device's HID_ID ("0003:0000D5F2:00009001"); none when
// the text is not of that form.
std::optional<HidAttributes> IdsFromHidId(const char* text);

}  // namespace vocatra
