/*
 * Runs tables of cases through three device-search helpers: matching hardware ids against
 * patterns, searching a simulated device tree for a supported chip, and reading vendor and product
 * numbers from id or path text. A failing row prints its own id.
 */
#include "app/DeviceSearch.h"

#include <gtest/gtest.h>

#include "platform/sim/SimDeviceTree.h"

namespace vocatra {
namespace {

// Every table here shares this pattern. Its XX is the part that any two characters may fill, as
// 9012, 90ab and 9034 show.
constexpr std::u16string_view kPattern = u"USB\\VID_D5F2&PID_90XX&REV_0100&MI_00";

TEST(MatchesPatternTest, EveryXStandsForOneCharacterAndCaseIsIgnored) {
    struct Case {
        std::u16string_view pattern;
        std::u16string_view id;
        bool match;
    };
    const Case cases[] = {
        {kPattern, u"USB\\VID_D5F2&PID_9012&REV_0100&MI_00", true},
        {kPattern, u"usb\\vid_d5f2&pid_90ab&rev_0100&mi_00", true},
        {u"USB\\VID_D5F2&PID_90xx&REV_0100&MI_00", u"USB\\VID_D5F2&PID_90FF&REV_0100&MI_00", true},
        {kPattern, u"USB\\VID_D5F2&PID_9112&REV_0100&MI_00", false},
        {kPattern, u"USB\\VID_D5F2&PID_9012&REV_0100&MI_01", false},
        {kPattern, u"USB\\VID_D5F2&PID_9012&MI_00", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesPattern(c.pattern, c.id), c.match)
            << std::string(c.id.begin(), c.id.end());
    }
}

TEST(FindSupportedDeviceTest, TakesTheFirstPresentDeviceOfLength36ThatAPatternAccepts) {
    const SupportedDevices devices{{u"USB\\VID_0001&PID_0002&REV_0001&MI_00", u"x"},
                                   {std::u16string(kPattern), u"y"}};
    sim::SimDeviceTree tree;
    // The search passes over these in order: an empty id, a 27-character id, and an id whose HID
    // prefix no pattern accepts. It takes the fourth id even though the fifth matches the list's
    // first entry, so tree order decides, not list order.
    tree.Ids = {u"",
                u"USB\\VID_D5F2&PID_9012&MI_00",  // no REV part: too short
                u"HID\\VID_D5F2&PID_9012&REV_0100&MI_00", u"USB\\VID_D5F2&PID_9034&REV_0100&MI_00",
                u"USB\\VID_0001&PID_0002&REV_0001&MI_00"};
    const auto found = FindSupportedDevice(tree, devices);
    EXPECT_TRUE(found.Found);
    EXPECT_EQ(found.HardwareId, u"USB\\VID_D5F2&PID_9034&REV_0100&MI_00");

    // An empty list finds nothing. A tree that cannot be read still reports Found, but with no id.
    EXPECT_FALSE(FindSupportedDevice(tree, {}).Found);
    tree.Unavailable = true;
    const auto unavailable = FindSupportedDevice(tree, devices);
    EXPECT_TRUE(unavailable.Found);
    EXPECT_TRUE(unavailable.HardwareId.empty());
}

TEST(ParseVidPidTest, ReadsFourHexDigitsAfterTheTwoRecognisedSpellings) {
    struct Case {
        std::u16string_view text;
        std::uint16_t vid;
        std::uint16_t pid;
    };
    // Both Vid_ and VID_ are read, but all-lowercase vid_ is not. Digits stop at the first non-hex
    // character, so VID_12G4 gives 0x12 and a bare PID_ gives 0. The two parts may come in either
    // order.
    const Case cases[] = {
        {u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00", 0xD5F2, 0x9001},
        {u"\\\\?\\hid#Vid_d5f2&Pid_9001#7&1", 0xD5F2, 0x9001},
        {u"\\\\?\\hid#vid_d5f2&pid_9001#7&1", 0, 0},
        {u"VID_12G4&PID_", 0x12, 0},
        {u"VID_1234", 0x1234, 0},
        {u"PID_1234 VID_0042", 0x0042, 0x1234},
        {u"", 0, 0},
    };
    for (const auto& c : cases) {
        const VidPid ids = ParseVidPid(c.text);
        EXPECT_EQ(ids.VendorId, c.vid) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(ids.ProductId, c.pid) << std::string(c.text.begin(), c.text.end());
    }
}

}  // namespace
}  // namespace vocatra
