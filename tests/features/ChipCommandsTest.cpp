/*
 * Tests of the chip commands against a virtual chip on an in-memory HID bus, checked through the
 * register traffic that the chip logged. In the expected traffic a command opens the chip, does
 * read-modify-write steps or plain register writes, and ends with a closing report shown as CLOSE.
 * The fixture's destructor checks after each test that every handle was closed again. Settings
 * gate the register writes, the memory object keeps the values the commands use, and the target's
 * present flag decides whether any register work happens.
 */
#include "features/ChipCommands.h"

#include <gtest/gtest.h>

#include "features/ChipTraffic.h"
#include "platform/sim/SimHidBus.h"
#include "support/FixedChipTarget.h"

namespace vocatra {
namespace {

using Ops = std::vector<std::string>;

// One virtual chip is registered under a hidraw path and register writes are switched on, so by
// default each command reaches the chip.
class ChipCommandsTest : public testing::Test {
  protected:
    ChipCommandsTest() {
        bus_.Add("/dev/hidraw0", chip_);
        settings_.WritesEnabled = 1;
    }
    // Runs after every test, so a command that leaves a handle open fails the test even when its
    // own checks pass.
    ~ChipCommandsTest() override { EXPECT_EQ(bus_.OpenHandles(), 0); }

    // Drains the chip's log, so each traffic check sees only the operations since the previous
    // one.
    Ops Traffic() { return test::TakeRegisterTraffic(chip_); }

    sim::VirtualChip chip_{0xD5F2, 0x9001};
    sim::SimHidBus bus_;
    test::FixedChipTarget target_;
    SoundSettings settings_;
    ChipMemory memory_;
    // Declared last because members are built in declaration order, so the bus, target, settings
    // and memory already exist when the commands bind to them.
    ChipCommands commands_{bus_, target_, settings_, memory_};
};

// Band 4's high bits sit in register 0x129 with the flag bits. With EqEnabled 0 the flag step
// keeps 0xD5, and with 1 it clears bit 7 to give 0x55. The band write then keeps the upper nibble
// and puts 0x9FF's high nibble 9 below it, so 0xD5 becomes 0xD9 and 0x55 becomes 0x59.
TEST_F(ChipCommandsTest, TheHighBandKeepsTheFlagBitsItShares) {
    chip_.Registers[0x129] = 0xD5;
    settings_.EqEnabled = 0;
    EXPECT_EQ(commands_.WriteEqBand(4, 0x9FF), 0);
    EXPECT_EQ(Traffic(), (Ops{"R 0129=d5", "W 0129=d5", "CLOSE", "W 0128=ff", "R 0129=d5",
                              "W 0129=d9", "CLOSE"}));
    EXPECT_EQ(memory_.Eq.Band[4], 0x9FF);

    chip_.Registers[0x129] = 0xD5;
    settings_.EqEnabled = 1;
    EXPECT_EQ(commands_.WriteEqBand(4, 0x9FF), 0);
    EXPECT_EQ(Traffic(), (Ops{"R 0129=d5", "W 0129=55", "CLOSE", "W 0128=ff", "R 0129=55",
                              "W 0129=59", "CLOSE"}));
}

// Band 1 uses registers 0x122 and 0x123, and 0x200 splits into a low byte 00 and a high byte 02.
// The 0xF0 already in 0x123 is overwritten and is never read back, unlike band 4.
TEST_F(ChipCommandsTest, LowerBandsWriteTheirHighRegisterOutright) {
    chip_.Registers[0x123] = 0xF0;
    EXPECT_EQ(commands_.WriteEqBand(1, 0x200), 0);
    EXPECT_EQ(Traffic(),
              (Ops{"R 0129=00", "W 0129=80", "CLOSE", "W 0122=00", "W 0123=02", "CLOSE"}));
}

// With writes off, each of the three commands still sends only its closing report. A profile being
// saved suppresses the preset load the same way.
TEST_F(ChipCommandsTest, WritesAreGatedButTheChipIsStillOpenedAndClosed) {
    settings_.WritesEnabled = 0;
    EXPECT_EQ(commands_.SetEqBypass(true), 0);
    EXPECT_FALSE(memory_.Eq.Bypass);  // memory follows the switch even without writes
    EXPECT_EQ(commands_.WriteEqBand(0, 0x600), 0);
    EXPECT_EQ(commands_.LoadEqPreset(2), 0);
    EXPECT_EQ(Traffic(), (Ops{"CLOSE", "CLOSE", "CLOSE"}));

    settings_.WritesEnabled = 1;
    settings_.SavingProfile = 1;
    EXPECT_EQ(commands_.LoadEqPreset(2), 0);
    EXPECT_EQ(Traffic(), Ops{"CLOSE"});
}

// Turning the engine on sets bit 2 of 0x100 (01 to 05) and then writes all five bands from memory
// as low and high bytes: 0x123 gives 0120=23 and 0121=01. Turning it off clears bit 2 again, and
// without a present target only CLOSE is sent.
TEST_F(ChipCommandsTest, EngineSwitches) {
    memory_.Eq.Band = {0x123, 0x456, 0x789, 0xABC, 0x9FF};
    chip_.Registers[0x100] = 0x01;
    EXPECT_EQ(commands_.SwitchEqEngine(true), 0);
    EXPECT_EQ(Traffic(), (Ops{"R 0100=01", "W 0100=05", "W 0120=23", "W 0121=01", "W 0122=56",
                              "W 0123=04", "W 0124=89", "W 0125=07", "W 0126=bc", "W 0127=0a",
                              "W 0128=ff", "W 0129=e9", "CLOSE"}));

    EXPECT_EQ(commands_.SwitchEqEngine(false), 0);
    EXPECT_EQ(Traffic(), (Ops{"R 0100=05", "W 0100=01", "CLOSE"}));
    target_.present = false;
    EXPECT_EQ(commands_.SwitchEqEngine(false), 0);
    EXPECT_EQ(Traffic(), Ops{"CLOSE"});

    target_.present = true;
    chip_.Registers[0x18A] = 0x47;
    // The 3D control byte goes from 0x47 to 0x04 when the engine is switched off.
    EXPECT_EQ(commands_.Switch3dEngine(false), 0);
    EXPECT_EQ(Traffic(), (Ops{"R 018a=47", "W 018a=04", "CLOSE"}));
    memory_.D3 = {false, true, 10, 3, 12, 5};
    // Switching on sets bit 6 (04 to 44), then sets bit 0 from the stored flags (44 to 45), and
    // then packs each side's two levels as nibbles: 10 and 3 give a3, 12 and 5 give c5.
    EXPECT_EQ(commands_.Switch3dEngine(true), 0);
    EXPECT_EQ(Traffic(), (Ops{"R 018a=04", "W 018a=44", "R 018a=44", "W 018a=45", "W 018b=a3",
                              "W 018c=c5", "CLOSE"}));
}

// Levels 15,0 and 1,14 become f0 and 1e, and the image takes 0xF0 at byte 0xE7. The cleared second
// flag clears bit 0 of 0x18A and bit 6 of image byte 0xA1, and WriteFbm(true) sets both again.
TEST_F(ChipCommandsTest, ThreeDLevelsAndFbm) {
    memory_.D3 = {false, false, 15, 0, 1, 14};
    chip_.Registers[0x18A] = 0x41;
    EXPECT_EQ(commands_.Write3dLevels(true), 0);
    EXPECT_EQ(Traffic(), (Ops{"R 018a=41", "W 018a=40", "W 018b=f0", "W 018c=1e", "CLOSE"}));
    EXPECT_EQ(memory_.Image.Bytes()[0xE7], 0xF0);
    EXPECT_EQ(memory_.Image.Bytes()[0xA1] & 0x40, 0);

    EXPECT_EQ(commands_.WriteFbm(true), 0);
    EXPECT_EQ(Traffic(), (Ops{"R 018a=40", "W 018a=41", "CLOSE"}));
    EXPECT_EQ(memory_.Image.Bytes()[0xA1] & 0x40, 0x40);

    // A level of 16 does not fit a nibble. The command returns 4 after rewriting the control byte,
    // and no level register is written.
    memory_.D3.LeftAlpha = 16;
    EXPECT_EQ(commands_.Write3dLevels(true), 4);
    EXPECT_EQ(Traffic(), (Ops{"R 018a=41", "W 018a=41"}));
}

TEST_F(ChipCommandsTest, GpioReports) {
    EXPECT_EQ(commands_.SetLedLine(true), 0);
    ASSERT_EQ(chip_.Log.size(), 2u);
    EXPECT_EQ(chip_.Log[0].Bytes,
              (std::vector<std::uint8_t>{0x00, 0x60, 0x01, 0xFF, 0x3C, 0, 0, 0, 0}));
    EXPECT_EQ(chip_.Gpio[0], 1);
    chip_.Log.clear();

    // Restoring the level the chip already reports only reads the lines. Restoring 0 writes them.
    EXPECT_EQ(commands_.RestoreLedLine(1), 0);
    EXPECT_EQ(Traffic(), (Ops{"GPIO-REQ", "GPIO-R 01", "CLOSE"}));
    EXPECT_EQ(commands_.RestoreLedLine(0), 0);
    EXPECT_EQ(Traffic(), (Ops{"GPIO-W 00 ff 3c", "CLOSE"}));
    EXPECT_EQ(chip_.Gpio[0], 0);

    chip_.Gpio[8] = 1;
    chip_.Gpio[9] = 1;
    chip_.Gpio[3] = 1;
    const ChipHandle handle = commands_.Open();
    GpioLines lines{};
    EXPECT_EQ(ReadGpio(*handle, lines), 0);
    EXPECT_EQ(lines, (GpioLines{0, 0, 0, 1, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(WriteGpio(*handle, lines), 0);
    EXPECT_EQ(Traffic().back(), "GPIO-W 08 ff 3f");
}

// One fault injection: how to break the chip, which command to run, and the status that command
// must return.
struct FailureCase {
    const char* name;
    void (*inject)(sim::VirtualChip&);
    int (*command)(ChipCommands&);
    int status;
};

// Each case gets its own chip and bus, so one fault never leaks into the next. The same fault can
// yield different statuses in different commands, such as 1 from SwitchEqEngine and 2 from
// WriteFbm, and every case must still leave no handle open.
TEST_F(ChipCommandsTest, TheFirstFailingStepEndsTheCommandAndClosesTheHandle) {
    const FailureCase cases[] = {
        {"no chip", [](sim::VirtualChip& c) { c.ProductId = 0x9002; },
         [](ChipCommands& c) { return c.SwitchEqEngine(true); }, 1},
        {"engine read", [](sim::VirtualChip& c) { c.RefuseInput = true; },
         [](ChipCommands& c) { return c.SwitchEqEngine(true); }, 2},
        {"engine write", [](sim::VirtualChip& c) { c.RefuseData = true; },
         [](ChipCommands& c) { return c.SwitchEqEngine(true); }, 3},
        {"no chip for FBM", [](sim::VirtualChip& c) { c.ProductId = 0x9002; },
         [](ChipCommands& c) { return c.WriteFbm(true); }, 2},
        {"band low write", [](sim::VirtualChip& c) { c.VanishAfterReports = 4; },
         [](ChipCommands& c) { return c.WriteEqBand(0, 0x500); }, 2},
        {"GPIO on a short report", [](sim::VirtualChip& c) { c.OutputLength = 4; },
         [](ChipCommands& c) { return c.SetLedLine(true); }, 2},
        {"GPIO input too short", [](sim::VirtualChip& c) { c.InputLength = 4; },
         [](ChipCommands& c) { return c.RestoreLedLine(1); }, 2},
        {"closing report", [](sim::VirtualChip& c) { c.VanishAfterReports = 0; },
         [](ChipCommands& c) { return c.Write3dLevels(false); }, 7},
    };
    for (const auto& c : cases) {
        sim::VirtualChip chip(0xD5F2, 0x9001);
        sim::SimHidBus bus;
        bus.Add("/dev/hidraw0", chip);
        c.inject(chip);
        ChipCommands commands(bus, target_, settings_, memory_);
        EXPECT_EQ(c.command(commands), c.status) << c.name;
        EXPECT_EQ(bus.OpenHandles(), 0) << c.name;
    }
}

}  // namespace
}  // namespace vocatra
