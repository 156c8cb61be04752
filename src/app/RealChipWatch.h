#pragma once

#include "app/AppConfig.h"
#include "platform/DesCipher.h"
#include "platform/DeviceMonitor.h"
#include "platform/DeviceTree.h"
#include "platform/HidBus.h"

namespace vocatra {

// Beside the demo's virtual chip: the real devices, watched only for a supported chip this
// user may open, so that the demo can offer to give way to it. Nothing is sent to the chip.
class RealChipWatch {
  public:
    RealChipWatch(const AppConfig& config, DeviceMonitor& monitor, DeviceTree& tree, HidBus& hid,
                  DesCipher& cipher);

    // Signalled when device events are pending; none when there is nothing to watch.
    WakeSource Wakeup() const { return monitor_.Wakeup(); }
    // Takes the pending events; true when they brought a chip that was not there before.
    bool OnDeviceEvents();
    // Whether such a chip is plugged in now.
    bool ChipPresent();
    // As the last look found it.
    bool Present() const { return present_; }

  private:
    const AppConfig& config_;
    DeviceMonitor& monitor_;
    DeviceTree& tree_;
    HidBus& hid_;
    DesCipher& cipher_;
    bool present_ = false;
};

}  // namespace vocatra
