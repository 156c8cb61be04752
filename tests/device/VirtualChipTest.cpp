#include "platform/sim/VirtualChip.h"

#include <gtest/gtest.h>

namespace vocatra {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The chip's GPIO and closing reports, which the feature commands build on.
TEST(VirtualChipTest, GpioReportsSetAndReportTheTenLines) {
    sim::VirtualChip chip(0xD5F2, 0x9001);
    EXPECT_TRUE(chip.ReceiveOutputReport(Bytes{0x00, 0x60, 0x81, 0xFF, 0x3E, 0, 0, 0, 0}));
    EXPECT_EQ(chip.Gpio, (std::array<std::uint8_t, 10>{1, 0, 0, 0, 0, 0, 0, 1, 0, 1}));
    EXPECT_TRUE(chip.ReceiveOutputReport(Bytes{0x00, 0x60, 0x00, 0x00, 0x30, 0, 0, 0, 0}));
    Bytes reply(9, 0);
    EXPECT_TRUE(chip.AnswerInputReport(reply));
    EXPECT_EQ(reply, (Bytes{0x00, 0x00, 0x81, 0x02, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(chip.ReceiveOutputReport(Bytes(9, 0)));  // the closing report
    EXPECT_FALSE(chip.ReceiveOutputReport(Bytes{0x00, 0x60, 0x00, 0x00, 0x77, 0, 0, 0, 0}));
    EXPECT_FALSE(chip.ReceiveOutputReport(Bytes{0x00, 0x60, 0x00, 0x00, 0x10}));  // short
    EXPECT_EQ(chip.Log.size(), 6u);
}

}  // namespace
}  // namespace vocatra
