#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/VirtualChip.h"

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;

namespace vocatra::test {

// A umockdev testbed (the process runs under umockdev-wrapper) holding USB devices whose HID
// interface has a hidraw node; the node's ioctls are answered by a VirtualChip.
class ChipTestbed {
  public:
    ChipTestbed();
    ~ChipTestbed();
    ChipTestbed(const ChipTestbed&) = delete;
    ChipTestbed& operator=(const ChipTestbed&) = delete;

    struct UsbChip {
        std::string Device;                   // sysfs path of the USB device
        std::vector<std::string> Interfaces;  // sysfs paths, interface 0 first
        std::string Hid;                      // the HID device under the HID interface
        std::string Hidraw;                   // the hidraw node's sysfs path
        std::string Node;                     // "/dev/hidrawN"
    };

    // A USB device "usbN/N-1" with `interfaces` interfaces (audio class but the last, which is
    // HID) and a hidraw node answered by `chip`; nodes are numbered in the order of adding. An
    // empty serial gives a device without the "serial" attribute, as chips without one have.
    UsbChip AddUsbChip(sim::VirtualChip& chip, std::string revision = "0100", int interfaces = 4,
                       const std::string& serial = "");
    // Takes away everyone's rights to open the node (mode 0), as on a system without the udev
    // rule that lets the user at the seat open it.
    void DenyAccess(const UsbChip& usb);
    // Removes the whole device and its node from the testbed (no event is sent).
    void Remove(const UsbChip& usb);
    void Uevent(const std::string& syspath, const char* action);

  private:
    UMockdevTestbed* testbed_;
    std::vector<UMockdevIoctlBase*> handlers_;
    int nextBus_ = 1;
    int nextNode_ = 0;
};

// True at once under umockdev-wrapper; otherwise starts the program anew under it and returns
// false only when that fails (with a message on standard error).
bool RunUnderUmockdevWrapper(int argc, char** argv);

}  // namespace vocatra::test
