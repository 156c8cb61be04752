// The supported-device list of "AudioConfig.cfg" on arbitrary bytes, read and authenticated
// under the build's key as the program does, then matched against present devices: only
// entries that decrypt to their own pattern count, never a crash.
#include <cstdint>
#include <string_view>

#include "FuzzFail.h"
#include "InputFile.h"
#include "app/DeviceListKey.h"
#include "app/DeviceSearch.h"
#include "device/DeviceIdMgr.h"
#include "platform/SystemDesCipher.h"
#include "platform/sim/SimDeviceTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& file = vocatra::fuzz::InputFile({reinterpret_cast<const char*>(data), size});
    vocatra::SystemDesCipher cipher;
    vocatra::CDeviceIdMgr list(cipher, vocatra::kDeviceListKey);
    const int status = list.LoadDeviceList(file, vocatra::kSupportedDeviceSection);
    if (status < 0 || status > 4) {
        vocatra::fuzz::Fail("a status the readers do not know");
    }
    if (list.Devices.size() > list.Values.size()) {
        vocatra::fuzz::Fail("more devices than entries");
    }
    vocatra::sim::SimDeviceTree tree;
    tree.Ids = {u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00", u"USB\\VID_046D&PID_0A44&MI_03"};
    (void)vocatra::FindSupportedDevice(tree, list.Devices);
    (void)vocatra::FindSupportedChips(tree, list.Devices);
    return 0;
}
