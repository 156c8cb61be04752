#include "app/ChipProbe.h"

#include "app/DeviceListKey.h"
#include "app/DeviceSearch.h"
#include "common/Text.h"
#include "device/DeviceIdMgr.h"

namespace vocatra {

bool SupportedChipPresent(const AppConfig& config, DeviceTree& tree, DesCipher& cipher) {
    CDeviceIdMgr list(cipher, kDeviceListKey);
    (void)list.LoadDeviceList(ToPath(config.ConfigFilePath), kSupportedDeviceSection);
    const DeviceSearchResult found = FindSupportedDevice(tree, list.Devices);
    // An unreadable device set counts as found by the search; a probe wants a real match.
    return found.Found && !found.HardwareId.empty();
}

}  // namespace vocatra
