#include "app/ChipProbe.h"

#include "app/ChipAccess.h"
#include "app/DeviceListKey.h"
#include "app/DeviceSearch.h"
#include "common/Text.h"
#include "device/DeviceIdMgr.h"

namespace vocatra {

ChipProbeResult ProbeChip(const AppConfig& config, DeviceTree& tree, HidBus& hid,
                          DesCipher& cipher) {
    CDeviceIdMgr list(cipher, kDeviceListKey);
    (void)list.LoadDeviceList(ToPath(config.ConfigFilePath), kSupportedDeviceSection);
    const DeviceSearchResult found = FindSupportedDevice(tree, list.Devices);
    // An unreadable device set counts as found by the search; a probe wants a real match.
    if (!found.Found || found.HardwareId.empty()) {
        return {};
    }
    const VidPid ids = ParseVidPid(found.HardwareId);
    if (auto refusal = ChipAccessRefusal(hid, ids.VendorId, ids.ProductId)) {
        return {ChipProbeResult::Kind::Refused, std::move(*refusal)};
    }
    return {ChipProbeResult::Kind::Present, {}};
}

}  // namespace vocatra
