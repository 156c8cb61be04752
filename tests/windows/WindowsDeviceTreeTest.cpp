/*
 * Tests WindowsDeviceTree two ways: against ScriptedDeviceTreeCalls, whose public fields stand for
 * what the device set's properties read as, and against the running system. MakeTree gives the
 * script to the tree but keeps a raw pointer, so a test can change the script after the tree
 * exists and call the tree again. The scripted tests check how HardwareIds cuts each
 * zero-separated list and how SerialNumber picks from instance IDs; the system test compares the
 * tree with the interfaces WindowsHidBus lists.
 */
#include "platform/windows/WindowsDeviceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "common/Text.h"
#include "platform/windows/WindowsHidBus.h"

namespace vocatra {
namespace {

using namespace std::string_literals;

// The device set as a script: what each device's properties read as.
class ScriptedDeviceTreeCalls final : public DeviceTreeCalls {
  public:
    // A nullopt result stands for the whole set being unreadable; a nullopt element stands for one
    // device whose property read failed.
    std::optional<std::vector<std::optional<std::u16string>>> HardwareIdLists() override {
        return Lists;
    }
    std::optional<std::vector<std::u16string>> InstanceIds() override { return Instances; }

    std::optional<std::vector<std::optional<std::u16string>>> Lists;
    std::optional<std::vector<std::u16string>> Instances;
};

struct ScriptedTree {
    ScriptedDeviceTreeCalls* Calls;
    WindowsDeviceTree Tree;
};

// The pointer stays usable while the returned Tree, which holds the unique_ptr, is alive.
ScriptedTree MakeTree() {
    auto calls = std::make_unique<ScriptedDeviceTreeCalls>();
    ScriptedDeviceTreeCalls* script = calls.get();
    return {script, WindowsDeviceTree(std::move(calls))};
}

TEST(WindowsDeviceTreeTest, EachDeviceGivesTheFirstOfItsHardwareIds) {
    auto [calls, tree] = MakeTree();
    calls->Lists = std::vector<std::optional<std::u16string>>{
        u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00\0USB\\VID_D5F2&PID_9001&MI_00\0\0"s,
        std::nullopt,       // a device whose property cannot be read
        u"ROOT\\DISPLAY"s,  // a list without its terminating zeros
        u"\0"s,
    };
    // Each list gives its text up to the first zero: the first USB ID, the whole unterminated
    // "ROOT\\DISPLAY", and an empty string for both the unreadable device and the list of one
    // zero.
    EXPECT_EQ(tree.HardwareIds(),
              (std::vector<std::u16string>{u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00", u"",
                                           u"ROOT\\DISPLAY", u""}));

    calls->Lists.reset();
    // When the whole read fails the result is nullopt, not an empty vector.
    EXPECT_EQ(tree.HardwareIds(), std::nullopt);
}

TEST(WindowsDeviceTreeTest, TheSerialNumberIsTheLastPartOfTheUsbDevicesInstanceId) {
    // The interface entry, whose IDs carry MI_00, gives nothing, and the device entry after it
    // does; matching ignores letter case, and an instance part like "5&1F2E&0&3" gives no serial.
    const struct {
        const char* Name;
        std::vector<std::u16string> Instances;
        std::u16string Serial;
    } cases[] = {
        {"the device after its interface",
         {u"USB\\VID_D5F2&PID_9001&MI_00\\7&2A4B&0&0000", u"USB\\VID_D5F2&PID_9001\\A1B2C3"},
         u"A1B2C3"},
        {"letter case of the IDs", {u"usb\\vid_d5f2&pid_9001\\Ab12"}, u"Ab12"},
        {"the first of two",
         {u"USB\\VID_D5F2&PID_9001\\ONE", u"USB\\VID_D5F2&PID_9001\\TWO"},
         u"ONE"},
        {"none: Windows' own instance", {u"USB\\VID_D5F2&PID_9001\\5&1F2E&0&3"}, u""},
        {"another product", {u"USB\\VID_D5F2&PID_9002\\A1B2C3"}, u""},
        {"another bus", {u"HID\\VID_D5F2&PID_9001\\A1B2C3"}, u""},
        {"an instance ID ending after the IDs", {u"USB\\VID_D5F2&PID_9001\\"}, u""},
        {"no devices", {}, u""},
    };
    for (const auto& c : cases) {
        auto [calls, tree] = MakeTree();
        calls->Instances = c.Instances;
        EXPECT_EQ(Utf16ToUtf8(tree.SerialNumber(0xD5F2, 0x9001)), Utf16ToUtf8(c.Serial)) << c.Name;
    }
    // A fresh tree whose Instances was never set: the read fails and the serial comes back empty.
    auto [calls, tree] = MakeTree();
    EXPECT_EQ(tree.SerialNumber(0xD5F2, 0x9001), u"");  // the set cannot be had
}

// Wine's own devices: the device of each HID interface the system lists is among them (by the
// IDs in its first hardware ID), and no USB chip is there.
TEST(SystemDeviceTreeTest, ReadsThePresentDevicesThroughTheSystem) {
    WindowsDeviceTree tree;
    const auto hardwareIds = tree.HardwareIds();
    ASSERT_TRUE(hardwareIds.has_value());
    const auto interfaces = WindowsHidBus().ListInterfaces();
    ASSERT_TRUE(interfaces.has_value());
    for (const auto& [path, ids] : *interfaces) {
        if (!ids) {
            continue;
        }
        // Holds the 17 characters of "VID_XXXX&PID_XXXX" plus the terminator; upper-case hex, as
        // the hardware IDs spell it.
        char spelled[24];
        std::snprintf(spelled, sizeof spelled, "VID_%04X&PID_%04X", unsigned{ids->VendorId},
                      unsigned{ids->ProductId});
        EXPECT_TRUE(std::any_of(hardwareIds->begin(), hardwareIds->end(),
                                [&](const std::u16string& id) {
                                    return Utf16ToUtf8(id).find(spelled) != std::string::npos;
                                }))
            << path;
    }
    EXPECT_EQ(tree.SerialNumber(0xD5F2, 0x9001), u"");
}

}  // namespace
}  // namespace vocatra
