#pragma once

#include <string>

#include "platform/Sleeper.h"
#include "platform/sim/SimDeviceMonitor.h"
#include "platform/sim/SimDeviceTree.h"
#include "platform/sim/SimHidBus.h"
#include "platform/sim/VirtualChip.h"
#include "platform/sim/VirtualExtension.h"

namespace vocatra::sim {

// The devices of the demo: one virtual chip of a supported model, plugged in for the whole
// run, with its driver extension installed; or, unplugged, a machine without the chip, where
// nothing answers. Nothing is ever plugged in or out during the run.
class DemoDevices {
  public:
    static constexpr std::uint16_t kVendorId = 0xD5F2;
    static constexpr std::uint16_t kProductId = 0x9001;
    static constexpr char16_t kHardwareId[] = u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00";
    static constexpr char kHidPath[] = "virtual:hidraw0";

    explicit DemoDevices(bool chipPlugged = true);
    DemoDevices(const DemoDevices&) = delete;
    DemoDevices& operator=(const DemoDevices&) = delete;

    // The in-memory chip and driver answer at once: the waits meant for real hardware are
    // skipped.
    class NoWait final : public Sleeper {
      public:
        void Sleep(std::chrono::milliseconds) override {}
    };

    VirtualChip Chip{kVendorId, kProductId};
    SimHidBus Hid;
    SimDeviceTree Tree;
    SimDeviceMonitor Monitor;
    VirtualExtension Extension;
    NoWait Sleep;
};

}  // namespace vocatra::sim
