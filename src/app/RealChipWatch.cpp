/*
 * Watches the real devices for a supported chip. Each batch of monitor events triggers a fresh
 * probe, and present_ keeps the latest answer for Present.
 */
#include "app/RealChipWatch.h"

#include "app/ChipProbe.h"

namespace vocatra {

RealChipWatch::RealChipWatch(const AppConfig& config, DeviceMonitor& monitor, DeviceTree& tree,
                             HidBus& hid, DesCipher& cipher)
    : config_(config), monitor_(monitor), tree_(tree), hid_(hid), cipher_(cipher) {}

bool RealChipWatch::OnDeviceEvents() {
    if (monitor_.TakeEvents().empty()) {
        return false;
    }
    const bool before = present_;
    // before is taken before ChipPresent overwrites present_, so the result is true only when the
    // chip went from absent to present.
    return ChipPresent() && !before;
}

bool RealChipWatch::ChipPresent() {
    present_ = ProbeChip(config_, tree_, hid_, cipher_).Found == ChipProbeResult::Kind::Present;
    return present_;
}

}  // namespace vocatra
