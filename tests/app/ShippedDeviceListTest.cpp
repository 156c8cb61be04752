#include <gtest/gtest.h>

#include "app/DeviceListKey.h"
#include "device/DeviceIdMgr.h"
#include "platform/SystemDesCipher.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

// The build writes the shipped list with the build's key; the program must accept it.
TEST(ShippedDeviceListTest, AuthenticatesUnderTheBuildKeyAndNamesTheChipFamily) {
    SystemDesCipher cipher;
    CDeviceIdMgr list(cipher, kDeviceListKey);
    ASSERT_EQ(list.LoadDeviceList(VOCATRA_SHIPPED_CONFIG, u"USB_VID_PID"), 0);
    ASSERT_EQ(list.Devices.size(), 1u);
    EXPECT_EQ(list.Devices.begin()->first, u"USB\\VID_D5F2&PID_90XX&REV_0100&MI_00");
}

TEST(ShippedDeviceListTest, UdevRuleOpensTheSameChipsToTheSeatUser) {
    const std::string rules = test::ReadBytes(VOCATRA_UDEV_RULES);
    EXPECT_NE(rules.find("SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"d5f2\", "
                         "ATTRS{idProduct}==\"90??\", TAG+=\"uaccess\"\n"),
              std::string::npos);
}

}  // namespace
}  // namespace vocatra
