/*
 * Builds the demo's devices with logging off; only a plugged chip joins the HID bus and the device
 * tree's IDs.
 */
#include "platform/sim/DemoDevices.h"

namespace vocatra::sim {

DemoDevices::DemoDevices(bool chipPlugged) : Extension(u"\\\\.\\Class#VocatraExtension&D5F2&9001") {
    Extension.Present = chipPlugged;
    Chip.Logging = false;
    Extension.Logging = false;
    if (chipPlugged) {
        Hid.Add(kHidPath, Chip);
        Tree.Ids = {kHardwareId};
    }
}

}  // namespace vocatra::sim
