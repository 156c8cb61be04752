#pragma once

#include <string>

#include "app/AppConfig.h"
#include "platform/DesCipher.h"
#include "platform/DeviceTree.h"
#include "platform/HidBus.h"

namespace vocatra {

struct ChipProbeResult {
    enum class Kind { Present, Absent, Refused };
    Kind Found = Kind::Absent;
    // For Refused: what the user may not open and what to run.
    std::u16string Message;
};

// Whether a present device's hardware ID is on the authentic supported-device list, as the
// start-up's device search sees it, and whether this user may open that chip's node. Nothing
// is opened beyond that test.
ChipProbeResult ProbeChip(const AppConfig& config, DeviceTree& tree, HidBus& hid,
                          DesCipher& cipher);

}  // namespace vocatra
