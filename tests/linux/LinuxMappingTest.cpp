/*
 * Checks two Linux mappings that need no testbed. ComputeReportLengths walks a HID report
 * descriptor and gives the longest input and output report of it, each counted with its report ID
 * byte. DeviceEventFromUdev turns a udev action, subsystem and sysfs path into a device event, or
 * into nothing. Each case is a plain input with its expected result.
 */
#include <gtest/gtest.h>

#include "platform/linux/HidReportDescriptor.h"
#include "platform/linux/UdevDeviceMonitor.h"
#include "platform/sim/VirtualChip.h"

namespace vocatra {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The virtual chip's descriptor must give back the lengths set on it. Malformed descriptors give
// zero for both kinds instead of failing: a truncated item, report ID 0, a pop without a push, or
// an empty descriptor. The long item is skipped whole and the report after it still counts.
TEST(ReportLengthsTest, LongestReportOfEachKindWithTheReportIdByte) {
    sim::VirtualChip chip(1, 2);
    chip.OutputLength = 65;
    chip.InputLength = 3;
    struct Case {
        const char* name;
        Bytes descriptor;
        std::size_t input;
        std::size_t output;
    };
    const Case cases[] = {
        {"virtual chip", chip.ReportDescriptor(), 3, 65},
        {"numbered reports",
         {0x75, 0x08, 0x85, 0x01, 0x95, 0x07, 0x91, 0x02, 0x85, 0x02, 0x95, 0x10, 0x91, 0x02, 0x95,
          0x02, 0x81, 0x02},
         3,
         17},
        {"bits add up within a report",
         {0x75, 0x01, 0x95, 0x05, 0x81, 0x02, 0x75, 0x03, 0x95, 0x01, 0x81, 0x01},
         2,
         0},
        {"push and pop", {0x75, 0x08, 0x95, 0x04, 0xA4, 0x95, 0x10, 0xB4, 0x91, 0x02}, 0, 5},
        {"long item skipped",
         {0xFE, 0x02, 0x00, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02},
         2,
         0},
        {"truncated item", {0x75, 0x08, 0x96, 0x01}, 0, 0},
        {"report ID 0", {0x85, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}, 0, 0},
        {"pop without push", {0xB4}, 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const auto& c : cases) {
        const ReportLengths lengths = ComputeReportLengths(c.descriptor);
        EXPECT_EQ(lengths.Input, c.input) << c.name;
        EXPECT_EQ(lengths.Output, c.output) << c.name;
    }
}

// The IDs in the event path come from the "0003:D5F2:90a1" part of the sysfs path and are written
// in upper case. The whole sysfs path follows after the "#".
TEST(DeviceEventFromUdevTest, HidrawEventsCarryTheHidClassAndTheIds) {
    const auto removal = DeviceEventFromUdev(
        "remove", "hidraw",
        "/devices/pci0000:00/usb1/1-1/1-1:1.3/0003:D5F2:90a1.0004/hidraw/hidraw3");
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->Kind, DeviceEventKind::Removal);
    EXPECT_EQ(removal->InterfaceClass, kHidInterfaceClass);
    EXPECT_EQ(removal->DevicePath,
              u"HID#VID_D5F2&PID_90A1#/devices/pci0000:00/usb1/1-1/1-1:1.3/0003:D5F2:90a1.0004/"
              u"hidraw/hidraw3");

    const auto arrival = DeviceEventFromUdev("add", "usb", "/devices/usb1/1-1/1-1:1.0");
    ASSERT_TRUE(arrival);
    EXPECT_EQ(arrival->Kind, DeviceEventKind::Arrival);
    EXPECT_NE(arrival->InterfaceClass, kHidInterfaceClass);

    // Only add and remove actions on hidraw or usb make events. A bind action or the input
    // subsystem gives nothing.
    EXPECT_FALSE(DeviceEventFromUdev("bind", "usb", "/devices/usb1/1-1/1-1:1.0"));
    EXPECT_FALSE(DeviceEventFromUdev("add", "input", "/devices/virtual/input/input9"));
}

}  // namespace
}  // namespace vocatra
