#pragma once

#include "app/AppConfig.h"
#include "platform/DesCipher.h"
#include "platform/DeviceTree.h"

namespace vocatra {

// True when a present device's hardware ID is on the authentic supported-device list, as the
// start-up's device search sees it; nothing is opened.
bool SupportedChipPresent(const AppConfig& config, DeviceTree& tree, DesCipher& cipher);

}  // namespace vocatra
