/*
 * Tests the HID register transport on a simulated bus. OpenChip picks an interface by its vendor
 * and product id, and WriteChipRegister and ReadChipRegister turn each register access into output
 * and input reports on the open handle. Each check compares the chip's log of reports, its
 * registers and the bus's count of open handles, so the exact bytes, their order and the closing
 * of handles are all pinned.
 */
#include "device/HidTransport.h"

#include <gtest/gtest.h>

#include "platform/sim/SimHidBus.h"

namespace vocatra {
namespace {

using Bytes = std::vector<std::uint8_t>;
using sim::ReportDirection;
using sim::VirtualChip;

class HidTransportTest : public testing::Test {
  protected:
    HidTransportTest() { bus_.Add("hid0", chip_); }

    ChipHandle Open() { return OpenChip(bus_, 0xD5F2, 0x9001); }

    // Flattens the chip's log into the bytes of each report in the order the chip saw them, input
    // and output alike, so a whole exchange can be compared in one expectation.
    std::vector<Bytes> Reports() const {
        std::vector<Bytes> reports;
        for (const auto& report : chip_.Log) {
            reports.push_back(report.Bytes);
        }
        return reports;
    }

    VirtualChip chip_{0xD5F2, 0x9001};
    sim::SimHidBus bus_;
};

// A write is two 9-byte output reports. For value 0x5A to register 0x0129, the first has the
// address's low byte 0x29 in byte 2, 0x01 in byte 3 and 0x10 in byte 4. The second has the value
// 0x5A in byte 2 and 0x20 in byte 4.
TEST_F(HidTransportTest, WriteSendsSetAddressThenWriteDataOfTheFullOutputLength) {
    auto handle = Open();
    ASSERT_TRUE(handle);
    EXPECT_EQ(WriteChipRegister(*handle, 0x0129, 0x5A), 0);
    EXPECT_EQ(WriteChipRegister(*handle, 0x0100, 0x00), 0);
    EXPECT_EQ(Reports(), (std::vector<Bytes>{
                             {0x00, 0x60, 0x29, 0x01, 0x10, 0, 0, 0, 0},
                             {0x00, 0x60, 0x5A, 0x01, 0x20, 0, 0, 0, 0},
                             {0x00, 0x60, 0x00, 0x01, 0x10, 0, 0, 0, 0},
                             {0x00, 0x60, 0x00, 0x01, 0x20, 0, 0, 0, 0},
                         }));
    EXPECT_EQ(chip_.Registers[0x0129], 0x5A);
}

// A read sends only the address report, then takes an input report of the chip's InputLength (4
// here) and returns its byte 2.
TEST_F(HidTransportTest, ReadSetsTheAddressAndTakesByteTwoOfAZeroedInputReport) {
    chip_.Registers[0x018A] = 0x45;
    chip_.InputLength = 4;
    auto handle = Open();
    std::uint8_t value = 0;
    EXPECT_EQ(ReadChipRegister(*handle, 0x018A, value), 0);
    EXPECT_EQ(value, 0x45);
    ASSERT_EQ(chip_.Log.size(), 2u);
    EXPECT_EQ(chip_.Log[0].Bytes, (Bytes{0x00, 0x60, 0x8A, 0x01, 0x10, 0, 0, 0, 0}));
    EXPECT_EQ(chip_.Log[1].Direction, ReportDirection::Input);
    EXPECT_EQ(chip_.Log[1].Bytes, (Bytes{0x00, 0x00, 0x45, 0x00}));
}

// Status 1 is an unusable output length and 2 a refused address report. Status 3 is a refused data
// report for a write, or an unusable input length for a read, and 4 a refused input report. A
// refused report is still logged, so a refused address leaves one report.
TEST_F(HidTransportTest, EachFailingStepEndsWithItsStatusAndSendsNothingAfterIt) {
    struct Case {
        const char* name;
        void (*inject)(VirtualChip&);
        int writeStatus;
        int readStatus;
        std::size_t reportsOfWrite;
    };
    const Case cases[] = {
        {"no output length", [](VirtualChip& c) { c.OutputLength = 0; }, 1, 1, 0},
        {"output too short", [](VirtualChip& c) { c.OutputLength = 4; }, 1, 1, 0},
        {"set address refused", [](VirtualChip& c) { c.RefuseSetAddress = true; }, 2, 2, 1},
        {"data refused", [](VirtualChip& c) { c.RefuseData = true; }, 3, 0, 2},
        {"no input length", [](VirtualChip& c) { c.InputLength = 0; }, 0, 3, 2},
        {"input too short", [](VirtualChip& c) { c.InputLength = 2; }, 0, 3, 2},
        {"input refused", [](VirtualChip& c) { c.RefuseInput = true; }, 0, 4, 2},
        {"vanishes after one report", [](VirtualChip& c) { c.VanishAfterReports = 1; }, 3, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool write : {true, false}) {
            VirtualChip chip(0xD5F2, 0x9001);
            chip.Registers[0x0120] = 0x77;
            sim::SimHidBus bus;
            bus.Add("hid0", chip);
            auto handle = OpenChip(bus, 0xD5F2, 0x9001);
            ASSERT_TRUE(handle);
            c.inject(chip);
            if (write) {
                EXPECT_EQ(WriteChipRegister(*handle, 0x0120, 0x11), c.writeStatus);
                EXPECT_EQ(chip.Log.size(), c.reportsOfWrite);
            } else {
                std::uint8_t value = 0xEE;
                EXPECT_EQ(ReadChipRegister(*handle, 0x0120, value), c.readStatus);
                // A failed read leaves the caller's 0xEE untouched; only success stores the
                // register's 0x77.
                EXPECT_EQ(value, c.readStatus == 0 ? 0x77 : 0xEE);
            }
        }
    }
}

// The interface that refuses to open and the two with one wrong id come first, so OpenChip must
// pass over them and close whatever it opened on the way.
TEST_F(HidTransportTest, OpensTheFirstInterfaceThatOpensAndCarriesBothIds) {
    VirtualChip keyboard(0x046D, 0x9001);
    VirtualChip sameVendor(0xD5F2, 0x9002);
    VirtualChip second(0xD5F2, 0x9001);
    sim::SimHidBus bus;
    bus.Add("held", chip_, false);
    bus.Add("keyboard", keyboard);
    bus.Add("other product", sameVendor);
    bus.Add("chip", second);
    auto handle = OpenChip(bus, 0xD5F2, 0x9001);
    ASSERT_TRUE(handle);
    EXPECT_EQ(bus.OpenHandles(), 1);  // the ones that did not match were closed
    EXPECT_EQ(WriteChipRegister(*handle, 0x0100, 4), 0);
    EXPECT_EQ(second.Registers[0x0100], 4);

    auto nested = OpenChip(bus, 0xD5F2, 0x9001);
    EXPECT_TRUE(nested);
    EXPECT_EQ(bus.OpenHandles(), 2);
    handle.reset();
    nested.reset();
    EXPECT_EQ(bus.OpenHandles(), 0);
}

// A wrong product id, a failing list and a vanished chip each give an empty handle.
TEST_F(HidTransportTest, FindsNothingWhenTheListFailsOrTheChipIsGone) {
    EXPECT_FALSE(OpenChip(bus_, 0xD5F2, 0x9002));
    bus_.ListFails = true;
    EXPECT_FALSE(Open());
    bus_.ListFails = false;
    chip_.Vanish();
    EXPECT_FALSE(Open());
    EXPECT_EQ(bus_.OpenHandles(), 0);
}

}  // namespace
}  // namespace vocatra
