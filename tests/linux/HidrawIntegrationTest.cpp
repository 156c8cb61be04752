// The Linux device code against emulated devices: a umockdev testbed whose hidraw nodes are
// answered by VirtualChips. The test program runs under umockdev-wrapper.
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>

#include "DeviceEntryMaker.h"
#include "app/DevicePresence.h"
#include "device/DeviceIdMgr.h"
#include "device/HidTransport.h"
#include "platform/linux/HidrawBus.h"
#include "platform/SystemDesCipher.h"
#include "platform/linux/UdevDeviceMonitor.h"
#include "platform/linux/UdevDeviceTree.h"
#include "platform/sim/RecordingSleeper.h"
#include "platform/sim/VirtualExtension.h"
#include "support/ChipTestbed.h"
#include "support/FilePermissions.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Descriptors of this process open on hidraw nodes (umockdev's own sockets aside).
std::size_t OpenHidrawDescriptors() {
    // Reading with the error_code overload means a descriptor closed between the listing and the
    // read throws nothing; its target comes back empty and is not counted.
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error).string();
        count += target.find("/dev/hidraw") != std::string::npos ? 1 : 0;
    }
    return count;
}

// Every test gets a fresh testbed with both chips added in SetUp, the keyboard first; the listing
// test expects the keyboard's node as /dev/hidraw0 and the chip's as /dev/hidraw1. Members are
// destroyed in reverse order, so bus_ goes before the virtual chips, and they go before the
// testbed that answers their nodes.
class HidrawIntegrationTest : public testing::Test {
  protected:
    void SetUp() override {
        // The keyboard gets revision "1211" and two interfaces, the values its hardware IDs show
        // below. The chip takes the testbed's defaults, which the hardware-ID test shows as
        // revision 0100 with four interfaces.
        keyboardUsb_ = testbed_.AddUsbChip(keyboard_, "1211", 2);
        chipUsb_ = testbed_.AddUsbChip(chip_);
    }

    // Every test that removes, denies or replaces chip_ goes through this same search by vendor
    // and product.
    ChipHandle Open() { return OpenChip(bus_, 0xD5F2, 0x9001); }

    test::ChipTestbed testbed_;
    sim::VirtualChip keyboard_{0x046D, 0xC52B};
    sim::VirtualChip chip_{0xD5F2, 0x9001};
    // Kept so that tests can pass them to Remove, DenyAccess and Uevent, and can use their Device,
    // Interfaces and Hidraw members as uevent targets.
    test::ChipTestbed::UsbChip keyboardUsb_;
    test::ChipTestbed::UsbChip chipUsb_;
    HidrawBus bus_;
};

// The IDs come from udev, so the search opens the chip's node and never another device's.
TEST_F(HidrawIntegrationTest, ListsHidrawNodesWithTheirIdsAndOpensOnlyTheChip) {
    EXPECT_EQ(bus_.ListInterfaces(),
              (std::vector<HidInterface>{{"/dev/hidraw0", HidAttributes{0x046D, 0xC52B}},
                                         {"/dev/hidraw1", HidAttributes{0xD5F2, 0x9001}}}));
    auto handle = Open();
    ASSERT_TRUE(handle);
    const auto attributes = handle->Attributes();
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->VendorId, 0xD5F2);
    EXPECT_EQ(attributes->ProductId, 0x9001);
    // No listed node has product 0x9002, so the search gives an empty handle.
    EXPECT_FALSE(OpenChip(bus_, 0xD5F2, 0x9002));
    // Matching runs on the IDs udev listed, so the keyboard's node is never asked for its IDs.
    EXPECT_EQ(keyboard_.IdQueries, 0);
}

// A bus that follows changes lists once and again only after it was told of a change.
TEST_F(HidrawIntegrationTest, AFollowedListingIsKeptUntilANodeComesOrGoes) {
    // Once FollowChanges is called the bus keeps its first listing, so the removal stays unseen.
    // Only ListChanged makes the next ListInterfaces read the nodes again.
    bus_.FollowChanges();
    ASSERT_EQ(bus_.ListInterfaces()->size(), 2u);
    testbed_.Remove(chipUsb_);
    EXPECT_EQ(bus_.ListInterfaces()->size(), 2u);
    EXPECT_FALSE(Open());  // the kept node is gone: the search fails as for an absent chip
    bus_.ListChanged();
    EXPECT_EQ(bus_.ListInterfaces()->size(), 1u);
}

// Vendor and product must each fit in 16 bits and the text must end after the product. "0001D5F2"
// has a high part, so it is rejected. A missing product field, a trailing "x", an empty text and a
// null pointer all give nothing. Lower-case hex, as in the second case, is accepted.
TEST(HidId, GivesTheVendorAndProductOfWellFormedTextsOnly) {
    struct Case {
        const char* Text;
        std::optional<HidAttributes> Ids;
    };
    const Case cases[] = {
        {"0003:0000D5F2:00009001", HidAttributes{0xD5F2, 0x9001}},
        {"0005:0000046d:0000b023", HidAttributes{0x046D, 0xB023}},
        {"0003:0001D5F2:00009001", std::nullopt},
        {"0003:0000D5F2", std::nullopt},
        {"0003:0000D5F2:00009001x", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // A null text is traced as "null", because streaming a null char pointer is undefined.
        SCOPED_TRACE(c.Text ? c.Text : "null");
        EXPECT_EQ(IdsFromHidId(c.Text), c.Ids);
    }
}

// After the removal only the keyboard is listed. Opening the chip's old path directly fails as
// well. The device tree is left with the keyboard's two interfaces only, so the chip's four
// hardware IDs went with it.
TEST_F(HidrawIntegrationTest, AnUnpluggedChipIsNeitherListedNorOpened) {
    testbed_.Remove(chipUsb_);
    EXPECT_EQ(bus_.ListInterfaces()->size(), 1u);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(bus_.Open("/dev/hidraw1"));
    UdevDeviceTree tree;
    EXPECT_EQ(tree.HardwareIds()->size(), 2u);  // the keyboard's two interfaces
}

TEST_F(HidrawIntegrationTest, ReportLengthsComeFromTheDescriptorWithTheReportIdByte) {
    chip_.OutputLength = 33;
    chip_.InputLength = 17;
    auto handle = Open();
    EXPECT_EQ(OutputReportLength(*handle), 33u);
    EXPECT_EQ(InputReportLength(*handle), 17u);
    // Set before the second Open, so only the second handle meets an unreadable descriptor and
    // reports 0 for both lengths.
    chip_.DescriptorUnreadable = true;
    auto unreadable = Open();  // a handle reads the descriptor once
    EXPECT_EQ(OutputReportLength(*unreadable), 0u);
    EXPECT_EQ(InputReportLength(*unreadable), 0u);
}

TEST_F(HidrawIntegrationTest, RegisterWriteAndReadTravelAsControlReports) {
    // Register 0x018A is preset so the read has a known value to return. The write goes to a
    // different register, 0x0129.
    chip_.Registers[0x018A] = 0x41;
    auto handle = Open();
    EXPECT_EQ(WriteChipRegister(*handle, 0x0129, 0xE5), 0);
    std::uint8_t value = 0;
    EXPECT_EQ(ReadChipRegister(*handle, 0x018A, value), 0);
    EXPECT_EQ(value, 0x41);
    EXPECT_EQ(chip_.Registers[0x0129], 0xE5);
    // Four reports are logged in call order, two for each access. The last of them carries the
    // value read back, 0x41.
    ASSERT_EQ(chip_.Log.size(), 4u);
    EXPECT_EQ(chip_.Log[0].Bytes, (Bytes{0x00, 0x60, 0x29, 0x01, 0x10, 0, 0, 0, 0}));
    EXPECT_EQ(chip_.Log[1].Bytes, (Bytes{0x00, 0x60, 0xE5, 0x01, 0x20, 0, 0, 0, 0}));
    EXPECT_EQ(chip_.Log[2].Bytes, (Bytes{0x00, 0x60, 0x8A, 0x01, 0x10, 0, 0, 0, 0}));
    EXPECT_EQ(chip_.Log[3].Bytes, (Bytes{0x00, 0x00, 0x41, 0, 0, 0, 0, 0, 0}));
    // An empty keyboard log shows that no report reached the other node.
    EXPECT_TRUE(keyboard_.Log.empty());
}

// Each fault runs through one write pass and one read pass, and each pass ends in its own status.
// For example, refused data fails a write with 3 but lets a read finish with 0. A missing or
// refused input report fails only reads. A chip that vanishes fails both.
TEST_F(HidrawIntegrationTest, FaultsEndInTheirStatusWithoutLeakingDescriptors) {
    struct Case {
        const char* name;
        void (*inject)(sim::VirtualChip&);
        int writeStatus;
        int readStatus;
    };
    const Case cases[] = {
        {"descriptor unreadable", [](sim::VirtualChip& c) { c.DescriptorUnreadable = true; }, 1, 1},
        {"no output report", [](sim::VirtualChip& c) { c.OutputLength = 0; }, 1, 1},
        {"set address refused", [](sim::VirtualChip& c) { c.RefuseSetAddress = true; }, 2, 2},
        {"data refused", [](sim::VirtualChip& c) { c.RefuseData = true; }, 3, 0},
        {"no input report", [](sim::VirtualChip& c) { c.InputLength = 0; }, 0, 3},
        {"input refused", [](sim::VirtualChip& c) { c.RefuseInput = true; }, 0, 4},
        {"vanishes mid-command", [](sim::VirtualChip& c) { c.VanishAfterReports = 1; }, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool write : {true, false}) {
            // Assigning a new chip clears every injected fault, including a vanish left by the
            // write pass. The test expects the next Open to find the node again.
            chip_ = sim::VirtualChip(0xD5F2, 0x9001);
            auto handle = Open();
            ASSERT_TRUE(handle);
            // The fault is injected after Open, so the open itself succeeds and the fault meets
            // the register command.
            c.inject(chip_);
            // 0xEE is a sentinel. A failed read must leave the caller's value untouched, which is
            // checked below.
            std::uint8_t value = 0xEE;
            EXPECT_EQ(write ? WriteChipRegister(*handle, 0x0120, 0x11)
                            : ReadChipRegister(*handle, 0x0120, value),
                      write ? c.writeStatus : c.readStatus);
            if (!write && c.readStatus != 0) {
                EXPECT_EQ(value, 0xEE);
            }
        }
    }
    EXPECT_FALSE(Open());  // the last chip vanished: nothing to open
    // Every failure path above opened the chip's node. Zero remaining descriptors shows that each
    // of those paths closed it.
    EXPECT_EQ(OpenHidrawDescriptors(), 0u);
}

// The tree gives one ID for each USB interface of each present device, in order. The keyboard has
// two with revision 1211 and the chip four with 0100, numbered by MI_ as two hex digits.
TEST_F(HidrawIntegrationTest, PresentUsbInterfacesGiveTheirHardwareIds) {
    UdevDeviceTree tree;
    EXPECT_EQ(tree.HardwareIds(), (std::vector<std::u16string>{
                                      u"USB\\VID_046D&PID_C52B&REV_1211&MI_00",
                                      u"USB\\VID_046D&PID_C52B&REV_1211&MI_01",
                                      u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00",
                                      u"USB\\VID_D5F2&PID_9001&REV_0100&MI_01",
                                      u"USB\\VID_D5F2&PID_9001&REV_0100&MI_02",
                                      u"USB\\VID_D5F2&PID_9001&REV_0100&MI_03",
                                  }));
}

// The serial is the USB device's, of the device with the IDs asked for; none without one.
TEST_F(HidrawIntegrationTest, TheSerialNumberIsTheUsbDevicesOwn) {
    // A third device with its own serial. The chip from SetUp has none, and a product ID no device
    // has also gives an empty string.
    sim::VirtualChip second{0x0D8C, 0x0012};
    testbed_.AddUsbChip(second, "0100", 2, "SN-42 \n");  // sysfs ends its values with a line break
    UdevDeviceTree tree;
    EXPECT_EQ(tree.SerialNumber(0x0D8C, 0x0012), u"SN-42");
    EXPECT_EQ(tree.SerialNumber(0xD5F2, 0x9001), u"");
    EXPECT_EQ(tree.SerialNumber(0xD5F2, 0x9002), u"");
}

TEST_F(HidrawIntegrationTest, ANodeTheUserMayNotOpenIsToldFromOneThatIsNotThere) {
    // Before access is denied, nothing is refused.
    EXPECT_TRUE(bus_.RefusedInterfaces(0xD5F2, 0x9001).empty());
    testbed_.DenyAccess(chipUsb_);
    // Held until the end of the test, so it covers every open and every RefusedInterfaces call
    // below.
    const test::FilePermissionsObeyed obeyed;
    EXPECT_FALSE(Open());
    EXPECT_EQ(bus_.RefusedInterfaces(0xD5F2, 0x9001), std::vector<std::string>{"/dev/hidraw1"});
    EXPECT_TRUE(bus_.RefusedInterfaces(0x046D, 0xC52B).empty()) << "the keyboard opens";
    EXPECT_TRUE(bus_.RefusedInterfaces(0xD5F2, 0x9002).empty());
    EXPECT_EQ(OpenHidrawDescriptors(), 0u);
}

#ifdef VOCATRA_PROGRAM
// The program runs twice with --probe, in fresh user folders. While the node may be opened it
// exits 0 with the plugged-in message. Once the node is denied it exits 2 and names the node, the
// udev rule and the trigger command.
TEST_F(HidrawIntegrationTest, ProbeTellsAChipTheUserMayNotOpenByItsOwnExitCode) {
    test::TempFolder folder;
    test::UseFreshUserFolders(folder.path());
    const auto probe = [&folder] {
        const std::vector<std::string> command =
            test::ObeyingFilePermissions({VOCATRA_PROGRAM, "--probe"});
        auto run = std::make_unique<test::ProgramRun>(
            folder.path(), "probe", command.front(),
            std::vector<std::string>(command.begin() + 1, command.end()));
        // The 30 s wait bounds the run. The later Wait({}) calls only collect the exit status.
        run->Wait(std::chrono::seconds(30));
        return run;
    };
    auto allowed = probe();
    EXPECT_EQ(allowed->Wait({}), 0) << allowed->Err();
    EXPECT_EQ(allowed->Out(), "A supported chip is plugged in.\n");

    testbed_.DenyAccess(chipUsb_);
    auto refused = probe();
    EXPECT_EQ(refused->Wait({}), 2) << refused->Err();
    EXPECT_TRUE(test::Contains(refused->Out(),
                               "Vocatra found the USB audio chip d5f2:9001 but may not open "
                               "/dev/hidraw1. Install the udev rule"))
        << refused->Out();
    EXPECT_TRUE(test::Contains(refused->Out(), "sudo udevadm trigger --subsystem-match=hidraw"));
}
#endif

// Each round polls the monitor's wakeup descriptor for up to 5 s and takes every event that is
// ready, so the result can exceed count. A timeout or a poll error ends the loop early with fewer
// events, which is why callers assert the size.
std::vector<DeviceEvent> WaitForEvents(DeviceMonitor& monitor, std::size_t count) {
    std::vector<DeviceEvent> events;
    while (events.size() < count) {
        pollfd ready{monitor.Wakeup().Descriptor(), POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0) {
            break;
        }
        for (auto& event : monitor.TakeEvents()) {
            events.push_back(std::move(event));
        }
    }
    return events;
}

// Four uevents go out but only two events come back. The interface add arrives with class
// usb_interface, and the hidraw remove arrives as a removal of the HID class with an ID-based
// path. The device's own add and the hidraw change give no event, yet the OnChange callback still
// fires.
TEST_F(HidrawIntegrationTest, UeventsReachTheMonitorAsInterfaceEvents) {
    auto monitor = UdevDeviceMonitor::Create();
    ASSERT_TRUE(monitor);
    bool changed = false;
    monitor->OnChange([&changed] { changed = true; });
    testbed_.Uevent(chipUsb_.Interfaces[0], "add");
    testbed_.Uevent(chipUsb_.Device, "add");  // the device itself is no interface
    testbed_.Uevent(chipUsb_.Hidraw, "change");
    testbed_.Uevent(chipUsb_.Hidraw, "remove");
    const auto events = WaitForEvents(*monitor, 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, DeviceEventKind::Arrival);
    EXPECT_EQ(events[0].InterfaceClass, u"usb_interface");
    EXPECT_EQ(events[1].Kind, DeviceEventKind::Removal);
    EXPECT_EQ(events[1].InterfaceClass, kHidInterfaceClass);
    EXPECT_TRUE(events[1].DevicePath.starts_with(u"HID#VID_D5F2&PID_9001#/devices/"));
    EXPECT_TRUE(changed);
}

// Every callback does nothing, and ReadMicStateOfChip returns false, so DevicePresence runs with
// no user interface behind it.
struct NullHost final : DevicePresenceHost {
    void ShowDeviceState(DeviceState) override {}
    void RestoreLedLine() override {}
    bool ReadMicStateOfChip(std::uint16_t, std::uint16_t) override { return false; }
    void CloseLevelMeterCapture() override {}
    void ShowAccessRefused(std::u16string_view) override {}
    void ReapplySettings() override {}
    void ResendDriverSettings() override {}
    void ChipArrived() override {}
};

TEST_F(HidrawIntegrationTest, DetectsTheChipAndFollowsItsRemovalAndReturn) {
    // The same key encrypts the config entry and is given to both DevicePresence and CDeviceIdMgr,
    // so both can read the entry.
    constexpr DesKey kKey{1, 2, 3, 4, 5, 6, 7, 8};
    test::TempFolder folder;
    // The entry's product field "90XX" has to cover the chip's 9001; DetectDevice then reports
    // product 0x9001.
    test::WriteBytes(folder / "AudioConfig.cfg",
                     "[USB_VID_PID]\nA=" +
                         MakeDeviceEntry("USB\\VID_D5F2&PID_90XX&REV_0100&MI_00", kKey) + "\n");
    UdevDeviceTree tree;
    SystemDesCipher cipher;
    sim::VirtualExtension extension(u"\\\\.\\Class#VocatraExtension&D5F2&9001");
    sim::RecordingSleeper sleeper;
    DriverChannel driver(extension, sleeper);
    NullHost host;
    SoundSettings settings;
    DevicePresence presence({bus_, tree, driver, cipher, sleeper}, host, settings,
                            folder / "AudioConfig.cfg", kKey);
    CDeviceIdMgr list(cipher, kKey);
    ASSERT_EQ(list.LoadDeviceList(folder / "AudioConfig.cfg", u"USB_VID_PID"), 0);
    presence.DetectDevice(list.Devices);
    EXPECT_EQ(presence.State, DeviceState::Active);
    EXPECT_EQ(presence.DeviceProductId, 0x9001);

    auto monitor = UdevDeviceMonitor::Create();
    ASSERT_TRUE(monitor);
    testbed_.Uevent(chipUsb_.Hidraw, "remove");
    ASSERT_EQ(WaitForEvents(*monitor, 1).size(), 1u);  // taken here, replayed below
    testbed_.Uevent(chipUsb_.Hidraw, "remove");
    testbed_.Uevent(chipUsb_.Interfaces[0], "add");
    // The events are fed to the presence in order: a removal must leave it Absent, and the
    // interface arrival must bring it back to Active.
    for (const auto& event : WaitForEvents(*monitor, 2)) {
        presence.OnDeviceChange(event);
        EXPECT_EQ(presence.State, event.Kind == DeviceEventKind::Removal ? DeviceState::Absent
                                                                         : DeviceState::Active);
    }
    // After the return, the presence holds no open device handle.
    EXPECT_FALSE(presence.DeviceHandle);
    EXPECT_EQ(extension.Requests.size(), 3u);  // the driver sequence after the return
}

}  // namespace
}  // namespace vocatra
