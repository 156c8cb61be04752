// The demo as a process on emulated USB devices gives way to a real chip: it offers to switch
// when the chip is plugged in or when a start for the chip finds it running, and accepting
// starts the program again for the chip with the chip's own settings.
#include <gtest/gtest.h>
#include <signal.h>

#include "support/ChipTestbed.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;
using test::Contains;
using test::ProgramRun;

class DemoHandOver : public testing::Test {
  protected:
    DemoHandOver() { test::UseFreshUserFolders(folder_.path()); }

    std::unique_ptr<ProgramRun> Start(const std::string& name, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "--verbose");
        return std::make_unique<ProgramRun>(folder_.path(), name, VOCATRA_PROGRAM, arguments);
    }
    std::unique_ptr<ProgramRun> StartDemo() {
        auto demo = Start("demo", {"--demo"});
        EXPECT_TRUE(demo->WaitUntilShown()) << demo->Err();
        return demo;
    }

    test::TempFolder folder_;
    test::ChipTestbed testbed_;
    sim::VirtualChip chip_{0xD5F2, 0x9001};
};

TEST_F(DemoHandOver, AChipPluggedInWhileTheDemoRunsIsOfferedOnce) {
    auto demo = StartDemo();
    const auto usb = testbed_.AddUsbChip(chip_);
    for (const std::string& interface : usb.Interfaces) {
        testbed_.Uevent(interface, "add");  // one event per interface, as a plug-in makes
    }
    testbed_.Uevent(usb.Hidraw, "add");
    EXPECT_TRUE(demo->WaitForError("DemoOffersSwitch")) << demo->Err();
    // The events of a chip already offered do not offer it again.
    testbed_.Uevent(usb.Interfaces[0], "add");
    EXPECT_FALSE(demo->Wait(300ms)) << demo->Err();
    EXPECT_EQ(test::Occurrences(demo->Err(), "DemoOffersSwitch"), 1u) << demo->Err();
    EXPECT_TRUE(chip_.Log.empty()) << "the demo talked to the real chip";
    demo->Signal(SIGTERM);
    EXPECT_EQ(demo->Wait(30s), 0) << demo->Err();
}

TEST_F(DemoHandOver, AStartForTheChipWhileTheDemoRunsSaysWhatItFound) {
    auto demo = StartDemo();
    const struct {
        bool Plugged;
        const char* Says;
    } cases[] = {
        {false,
         "Vocatra's demo is running and came forward: no supported chip that you may "
         "open is plugged in."},
        {true,
         "Vocatra's demo is running and a supported chip is plugged in: the demo's window "
         "now offers to switch to the chip."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Says);
        if (c.Plugged) {
            testbed_.AddUsbChip(chip_);  // no event: the start finds it
        }
        auto second = Start("second", {});
        EXPECT_EQ(second->Wait(30s), 0) << second->Err();
        EXPECT_TRUE(Contains(second->Err(), c.Says)) << second->Err();
        EXPECT_FALSE(Contains(second->Err(), "FormCreate")) << "the second start went on";
    }
    EXPECT_TRUE(Contains(demo->Err(), "DemoOffersSwitch")) << demo->Err();
    demo->Signal(SIGTERM);
    EXPECT_EQ(demo->Wait(30s), 0) << demo->Err();
}

// The chip keeps the settings of its own runs: the demo leaves them alone, and the program that
// starts again for it applies them.
TEST_F(DemoHandOver, TakingUpTheOfferStartsTheProgramAgainForTheChipWithItsSettings) {
    const std::filesystem::path ownFolder = folder_ / "config" / "Vocatra";
    {
        auto demo = StartDemo();  // a settings file to start from
        demo->Signal(SIGTERM);
        ASSERT_EQ(demo->Wait(30s), 0) << demo->Err();
    }
    std::string settings = test::ReadBytes(ownFolder / "Demo" / "LastProfile.ini");
    const std::size_t s1 = settings.find("S1=0x400,");
    ASSERT_NE(s1, std::string::npos) << settings;
    settings.replace(s1, 9, "S1=0x9FF,");  // the chip's 60 Hz band of preset 1 at the top
    test::WriteBytes(ownFolder / "LastProfile.ini", settings);

    testbed_.AddUsbChip(chip_);
    ProgramRun service(folder_.path(), "service", VOCATRA_EXTENSION, {});
    ASSERT_TRUE(service.WaitForError("ready")) << service.Err();
    const std::filesystem::path trace = folder_ / "switch.trace";
    ProgramRun check(folder_.path(), "check", "/bin/bash",
                     {VOCATRA_DEMO_SWITCH_CHECK, VOCATRA_PROGRAM, trace.string()});
    ASSERT_EQ(check.Wait(120s), 0) << check.Out() << check.Err();

    const std::string traced = test::ReadBytes(trace);
    const std::size_t chip = traced.find("HID OPEN d5f2:9001 /dev/hidraw");
    ASSERT_NE(chip, std::string::npos) << traced;
    EXPECT_TRUE(Contains(traced.substr(0, chip), "HID OPEN d5f2:9001 virtual:hidraw0"))
        << "the demo did not run first";
    EXPECT_FALSE(Contains(traced.substr(chip), "virtual:hidraw0")) << "the demo ran on";
    // The band's low byte goes to register 0x120: its address, then the value 0xff.
    EXPECT_TRUE(
        Contains(traced.substr(chip), "HID OUT 00 60 20 01 10 00 00 00 00\nHID OUT 00 60 ff 01 20"))
        << traced.substr(chip);
    EXPECT_FALSE(chip_.Log.empty()) << "nothing reached the chip";
}

}  // namespace
}  // namespace vocatra
