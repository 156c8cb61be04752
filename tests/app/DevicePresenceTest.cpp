/*
 * Drives DevicePresence through a simulated HID bus, device tree, driver extension and sleeper,
 * while RecordingHost counts every callback it receives. The fixture writes a configuration with
 * one encrypted device entry whose id reads PID_90XX, and the tests expect it to cover the chip
 * with product 9001. A keyboard sits beside the chip so that detection has to pick the right node.
 * The tests follow start-up detection, removals and arrivals of the chip, events passing through a
 * monitor, a chip the user may not open, and the driver channel appearing and vanishing. After
 * each step they check the shown states, the WritesEnabled setting, open handles and the driver
 * requests that were sent.
 */
#include "app/DevicePresence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "DeviceEntryMaker.h"
#include "common/Diagnostics.h"
#include "device/DeviceIdMgr.h"
#include "platform/SystemDesCipher.h"
#include "platform/sim/RecordingSleeper.h"
#include "platform/sim/SimDeviceMonitor.h"
#include "platform/sim/SimDeviceTree.h"
#include "platform/sim/SimHidBus.h"
#include "platform/sim/VirtualExtension.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;

constexpr DesKey kKey{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
constexpr char16_t kChipId[] = u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00";
constexpr char16_t kChipHidPath[] = u"HID#VID_D5F2&PID_9001#/devices/usb1/1-1/1-1:1.3/hidraw0";

// Each override only records: states and refusals are appended, other calls are counted, and
// ReadMicStateOfChip answers with EndpointFound. OnReapply lets a test take a snapshot at the
// moment the settings are reapplied.
struct RecordingHost final : DevicePresenceHost {
    void ShowDeviceState(DeviceState state) override { Shown.push_back(state); }
    void RestoreLedLine() override { ++LedRestores; }
    bool ReadMicStateOfChip(std::uint16_t, std::uint16_t) override {
        ++MicReads;
        return EndpointFound;
    }
    void CloseLevelMeterCapture() override { ++CaptureCloses; }
    void ShowAccessRefused(std::u16string_view message) override { Refusals.emplace_back(message); }
    void ReapplySettings() override {
        ++Reapplies;
        if (OnReapply) {
            OnReapply();
        }
    }
    void ResendDriverSettings() override { ++DriverResends; }
    void ChipArrived() override { ++Arrivals; }

    std::vector<DeviceState> Shown;
    std::vector<std::u16string> Refusals;
    int LedRestores = 0;
    int MicReads = 0;
    int CaptureCloses = 0;
    int Reapplies = 0;
    int DriverResends = 0;
    int Arrivals = 0;
    std::function<void()> OnReapply;
    bool EndpointFound = true;
};

// The class and path are placeholders. The tests show arrivals are handled the same whatever they
// name.
DeviceEvent Arrival() {
    return {DeviceEventKind::Arrival, u"{anything}", u"USB#whatever"};
}
DeviceEvent Removal(std::u16string interfaceClass, std::u16string path) {
    return {DeviceEventKind::Removal, std::move(interfaceClass), std::move(path)};
}

class DevicePresenceTest : public testing::Test {
  public:
    // The keyboard is listed and opened first (hidraw0) and the chip second (hidraw1), so
    // detection must match the chip by its id rather than take the first node.
    DevicePresenceTest() {
        test::WriteBytes(folder_ / "AudioConfig.cfg",
                         "[USB_VID_PID]\nA=" +
                             MakeDeviceEntry("USB\\VID_D5F2&PID_90XX&REV_0100&MI_00", kKey) + "\n");
        tree_.Ids = {u"USB\\VID_046D&PID_C52B&REV_1211&MI_00", kChipId};
        bus_.Add("/dev/hidraw0", keyboard_);
        bus_.Add("/dev/hidraw1", chip_);
    }

    // ASSERT_EQ in a void helper only leaves the helper, so the calling test keeps running after a
    // failed load.
    void Detect() {
        CDeviceIdMgr list(cipher_, kKey);
        ASSERT_EQ(list.LoadDeviceList(folder_ / "AudioConfig.cfg", u"USB_VID_PID"), 0);
        presence_.DetectDevice(list.Devices);
    }

    test::TempFolder folder_;
    sim::VirtualChip chip_{0xD5F2, 0x9001};
    sim::VirtualChip keyboard_{0x046D, 0xC52B};
    sim::SimHidBus bus_;
    sim::SimDeviceTree tree_;
    // The extension's name ends in the chip's vendor and product. Channel events naming this exact
    // string are the ones that concern the chip.
    sim::VirtualExtension extension_{u"\\\\.\\Class#VocatraExtension&D5F2&9001"};
    sim::RecordingSleeper sleeper_;
    SystemDesCipher cipher_;
    DriverChannel driver_{extension_, sleeper_};
    RecordingHost host_;
    SoundSettings settings_;
    // Members are built in declaration order, so every simulated part presence_ refers to already
    // exists when it is constructed.
    DevicePresence presence_{{bus_, tree_, driver_, cipher_, sleeper_},
                             host_,
                             settings_,
                             folder_ / "AudioConfig.cfg",
                             kKey};
};

TEST_F(DevicePresenceTest, StartUpStatesFollowChipAndExtension) {
    struct Case {
        const char* name;
        bool chipPresent;
        bool extensionPresent;
        DeviceState state;
    };
    const Case cases[] = {
        {"chip and extension", true, true, DeviceState::Active},
        {"chip alone", true, false, DeviceState::PresentWithoutDriver},
        {"nothing", false, false, DeviceState::Absent},
    };
    // Each case builds its own bus, tree, host and settings but shares driver_ and extension_,
    // setting only whether the extension is present.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimHidBus bus;
        sim::SimDeviceTree tree;
        if (c.chipPresent) {
            bus.Add("/dev/hidraw0", chip_);
            tree.Ids = {kChipId};
        }
        extension_.Present = c.extensionPresent;
        RecordingHost host;
        SoundSettings settings;
        DevicePresence presence({bus, tree, driver_, cipher_, sleeper_}, host, settings,
                                folder_ / "AudioConfig.cfg", kKey);
        CDeviceIdMgr list(cipher_, kKey);
        ASSERT_EQ(list.LoadDeviceList(folder_ / "AudioConfig.cfg", u"USB_VID_PID"), 0);
        presence.DetectDevice(list.Devices);

        // Start-up shows exactly one state. The handle is held whenever the chip is found, even
        // without the extension.
        EXPECT_EQ(host.Shown, std::vector<DeviceState>{c.state});
        EXPECT_EQ(presence.DeviceActive, c.state == DeviceState::Active);
        EXPECT_EQ(settings.WritesEnabled, c.state == DeviceState::Active ? 1 : 0);
        EXPECT_EQ(presence.DeviceVendorId, c.chipPresent ? 0xD5F2 : 0);
        EXPECT_EQ(presence.DeviceProductId, c.chipPresent ? 0x9001 : 0);
        EXPECT_EQ(static_cast<bool>(presence.DeviceHandle), c.chipPresent);
    }
}

TEST_F(DevicePresenceTest, UnplugAndReplugOfAnActiveChip) {
    Detect();
    ASSERT_EQ(presence_.State, DeviceState::Active);
    // Set by hand so the matching removal below can be seen to clear it.
    presence_.MicStateKnown = true;

    // Only the removal of the chip's HID interface counts.
    presence_.OnDeviceChange(Removal(u"{usb_interface}", kChipHidPath));
    presence_.OnDeviceChange(
        Removal(std::u16string(kHidInterfaceClass), u"HID#VID_D5F2&PID_9002#/x"));
    EXPECT_EQ(presence_.State, DeviceState::Active);
    EXPECT_EQ(bus_.OpenHandles(), 1);

    // The matching removal closes the handle and the level-meter capture once, turns writes off
    // and forgets the microphone state.
    presence_.OnDeviceChange(Removal(std::u16string(kHidInterfaceClass), kChipHidPath));
    EXPECT_EQ(presence_.State, DeviceState::Absent);
    EXPECT_EQ(settings_.WritesEnabled, 0);
    EXPECT_FALSE(presence_.MicStateKnown);
    EXPECT_EQ(bus_.OpenHandles(), 0);
    EXPECT_EQ(host_.CaptureCloses, 1);
    EXPECT_EQ(presence_.DeviceVendorId, 0xD5F2);  // kept for the feature commands

    extension_.Requests.clear();
    std::size_t requestsAtWait = 99;
    // The hook records how many driver requests had been sent when the sleep began, and 0 is
    // expected. So the 100 ms wait comes before any driver traffic.
    sleeper_.OnSleep = [&](std::chrono::milliseconds) {
        requestsAtWait = extension_.Requests.size();
    };
    std::size_t requestsAtReapply = 99;
    host_.OnReapply = [&] { requestsAtReapply = extension_.Requests.size(); };
    DiagnosticCapture diagnostics;
    // Replugging runs the wait, the three-request driver sequence, the LED restore, the microphone
    // read, the settings reapply and the arrival callback. No handle stays open afterwards.
    presence_.OnDeviceChange(Arrival());
    EXPECT_EQ(presence_.State, DeviceState::Active);
    EXPECT_EQ(settings_.WritesEnabled, 1);
    EXPECT_EQ(host_.LedRestores, 1);
    EXPECT_EQ(host_.MicReads, 1);
    EXPECT_TRUE(presence_.MicStateKnown);
    EXPECT_FALSE(presence_.DeviceHandle);  // an arrival keeps no handle
    EXPECT_EQ(bus_.OpenHandles(), 0);
    EXPECT_EQ(requestsAtWait, 0u);
    EXPECT_EQ(sleeper_.Sleeps, std::vector<std::chrono::milliseconds>{100ms});
    ASSERT_EQ(extension_.Requests.size(), 3u);  // the driver sequence with sixteen zeros
    EXPECT_EQ(extension_.Requests[1].Input, std::vector<std::uint8_t>(72, 0));
    // The chip forgot everything while it was away: the settings follow the driver sequence.
    EXPECT_EQ(host_.Reapplies, 1);
    EXPECT_EQ(requestsAtReapply, 3u);
    EXPECT_EQ(host_.Arrivals, 1);
    // The three lines trace the arrival's progress. The last one shows the driver was reached.
    EXPECT_EQ(diagnostics.lines(),
              (std::vector<std::u16string>{u"DeviceArrival1", u"DeviceArrival2",
                                           u"DeviceArrival drivein"}));

    // The plug's later events, or an unrelated arrival, leave the served chip alone.
    extension_.Requests.clear();
    // With the chip already active again, later arrivals show no state (Shown stays at Active,
    // Absent, Active), reapply nothing and send no requests.
    presence_.OnDeviceChange(Arrival());
    presence_.OnDeviceChange(Arrival());
    EXPECT_EQ(host_.Shown.size(), 3u);
    EXPECT_EQ(host_.Reapplies, 1);
    EXPECT_EQ(host_.Arrivals, 1);
    EXPECT_TRUE(extension_.Requests.empty());
}

TEST_F(DevicePresenceTest, ArrivalWhileTheStartUpHandleIsHeldOnlyReadsTheMicrophone) {
    Detect();
    host_.Shown.clear();
    DiagnosticCapture diagnostics;
    // The handle held since start-up lets the first arrival read the microphone. The second
    // arrival finds the state known and reads nothing, yet both log the first trace line.
    presence_.OnDeviceChange(Arrival());
    presence_.OnDeviceChange(Arrival());
    EXPECT_EQ(host_.MicReads, 1);  // known after the first
    EXPECT_TRUE(host_.Shown.empty());
    EXPECT_EQ(host_.Reapplies, 0);
    EXPECT_EQ(diagnostics.lines(),
              (std::vector<std::u16string>{u"DeviceArrival1", u"DeviceArrival1"}));
}

TEST_F(DevicePresenceTest, ArrivalOutcomesWithoutAHeldHandle) {
    struct Case {
        const char* name;
        void (*prepare)(DevicePresenceTest&);
        std::vector<DeviceState> shown;
        std::u16string lastDiagnostic;
    };
    // Each case breaks one part of an arrival. Every outcome leaves writes off, the device
    // inactive, no handle open and no LED restore, reapply or arrival callback. Only the shown
    // state and the last trace line differ.
    const Case cases[] = {
        {"no supported device",
         [](DevicePresenceTest& t) { t.tree_.Ids = {}; },
         {},
         u"DeviceArrival2"},
        {"HID interface does not open",
         [](DevicePresenceTest& t) { t.bus_.Remove("/dev/hidraw1"); },
         {DeviceState::Absent},
         u"DeviceArrival2"},
        {"no extension",
         [](DevicePresenceTest& t) { t.extension_.Present = false; },
         {DeviceState::PresentWithoutDriver},
         u"DeviceArrival undrive"},
        {"device set unavailable",
         [](DevicePresenceTest& t) { t.tree_.Unavailable = true; },
         {DeviceState::Absent},
         u"DeviceArrival2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DevicePresenceTest& t = *this;
        // The simulated parts and the host are reset for each case, but settings_ and presence_
        // carry over. No case makes them active.
        t.tree_ = sim::SimDeviceTree();
        t.tree_.Ids = {kChipId};
        t.bus_ = sim::SimHidBus();
        t.bus_.Add("/dev/hidraw1", chip_);
        t.extension_.Present = true;
        t.host_ = RecordingHost();
        t.sleeper_.Sleeps.clear();
        c.prepare(t);
        DiagnosticCapture diagnostics;
        // The arrival handler is called directly here, bypassing OnDeviceChange.
        presence_.OnDeviceArrival(Arrival());
        EXPECT_EQ(host_.Shown, c.shown);
        EXPECT_EQ(diagnostics.lines().back(), c.lastDiagnostic);
        EXPECT_EQ(settings_.WritesEnabled, 0);
        EXPECT_FALSE(presence_.DeviceActive);
        EXPECT_EQ(bus_.OpenHandles(), 0);
        EXPECT_EQ(host_.LedRestores, 0);
        EXPECT_EQ(host_.Reapplies, 0);
        EXPECT_EQ(host_.Arrivals, 0);
    }
}

TEST_F(DevicePresenceTest, RemovalPathsSpelledInLowerCaseAreIgnored) {
    Detect();
    // A lowercase path with a different tail, given the HID class, still counts as unrelated: the
    // chip stays active and its handle open.
    presence_.OnDeviceRemoval(
        Removal(std::u16string(kHidInterfaceClass), u"\\\\?\\hid#vid_d5f2&pid_9001#7&1"));
    EXPECT_EQ(presence_.State, DeviceState::Active);
    EXPECT_TRUE(presence_.DeviceHandle);
}

TEST_F(DevicePresenceTest, MonitorEventsReachTheHandlers) {
    Detect();
    sim::SimDeviceMonitor monitor;
    monitor.Raise(Removal(std::u16string(kHidInterfaceClass), kChipHidPath));
    monitor.Raise(Arrival());
    // Raised events wait in the monitor until HandlePendingEvents drains them in order, adding
    // Absent and then Active after the start-up Active.
    presence_.HandlePendingEvents(monitor);
    EXPECT_EQ(host_.Shown, (std::vector<DeviceState>{DeviceState::Active, DeviceState::Absent,
                                                     DeviceState::Active}));
    EXPECT_TRUE(monitor.TakeEvents().empty());
}

TEST_F(DevicePresenceTest, AChipTheUserMayNotOpenIsSaidAtEveryFindAndShownOnce) {
    // The bus refuses to open the chip's node, so detection and both arrivals each log the full
    // refusal text (three lines in all). The host is shown it only once.
    bus_.Refuse("/dev/hidraw1");
    const std::u16string said =
        u"Vocatra found the USB audio chip d5f2:9001 but may not open /dev/hidraw1. Install the "
        u"udev rule that lets the user at the seat open it:\n"
        u"  echo 'SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"d5f2\", ATTRS{idProduct}==\"9001\", "
        u"TAG+=\"uaccess\"' | sudo tee /etc/udev/rules.d/70-vocatra.rules\n"
        u"  sudo udevadm control --reload\n"
        u"  sudo udevadm trigger --subsystem-match=hidraw\n"
        u"then unplug the headset and plug it in again.";
    DiagnosticCapture lines;
    Detect();
    EXPECT_EQ(presence_.State, DeviceState::PresentWithoutAccess);
    presence_.OnDeviceChange(Arrival());
    presence_.OnDeviceChange(Arrival());
    EXPECT_EQ(presence_.State, DeviceState::PresentWithoutAccess);
    EXPECT_EQ(settings_.WritesEnabled, 0);
    EXPECT_EQ(host_.Refusals, std::vector<std::u16string>{said});
    EXPECT_EQ(std::count(lines.lines().begin(), lines.lines().end(), said), 3);
}

TEST_F(DevicePresenceTest, TheDriverServiceIsFollowedAsItStartsStopsAndStartsAgain) {
    const std::u16string served = u"\\\\.\\Class#VocatraExtension&D5F2&9001";
    const ChannelEvent appeared{ChannelEventKind::Appeared, served};
    const ChannelEvent vanished{ChannelEventKind::Vanished, served};
    const ChannelEvent otherChip{ChannelEventKind::Appeared,
                                 u"\\\\.\\Class#VocatraExtension&1234&0001"};
    struct Step {
        const char* name;
        bool running;
        std::vector<ChannelEvent> events;
        DeviceState state;
        // reapplies counts full arrival runs, including the driver start sequence. driverResends
        // counts only the driver's settings being sent again without that run.
        int reapplies;      // the whole arrival traffic
        int driverResends;  // the driver's part alone, after its own start sequence
    };
    // The steps run in order on one presence. Appearing makes the chip active and reapplies, while
    // another chip's socket changes nothing. Vanishing drops it to PresentWithoutDriver, and
    // appearing again reapplies. A vanish and appear in the same batch only resends the driver
    // settings. With no events but the extension gone, the state still falls back.
    const Step steps[] = {
        {"started after the panel", true, {appeared}, DeviceState::Active, 1, 0},
        {"another chip's socket", true, {otherChip}, DeviceState::Active, 1, 0},
        {"stopped", false, {vanished}, DeviceState::PresentWithoutDriver, 1, 0},
        {"started again", true, {appeared}, DeviceState::Active, 2, 0},
        {"restarted at once", true, {vanished, appeared}, DeviceState::Active, 2, 1},
        {"ended without removing its socket", false, {}, DeviceState::PresentWithoutDriver, 2, 1},
    };
    extension_.Present = false;
    Detect();
    ASSERT_EQ(presence_.State, DeviceState::PresentWithoutDriver);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        extension_.Present = step.running;
        extension_.Requests.clear();
        presence_.OnChannelEvents(step.events);
        EXPECT_EQ(presence_.State, step.state);
        EXPECT_EQ(settings_.WritesEnabled, step.state == DeviceState::Active ? 1 : 0);
        EXPECT_EQ(host_.Reapplies, step.reapplies);
        EXPECT_EQ(host_.DriverResends, step.driverResends);
        EXPECT_EQ(host_.Arrivals, 0);  // the chip was there at the start
    }
    // A new service hears the start sequence before the settings.
    extension_.Present = true;
    // After a plain appearance, a vanish and appear in one batch still sends the three-request
    // start sequence, with the 72 zero bytes in the second request.
    presence_.OnChannelEvents({appeared});
    extension_.Requests.clear();
    presence_.OnChannelEvents({vanished, appeared});
    ASSERT_EQ(extension_.Requests.size(), 3u);
    EXPECT_EQ(extension_.Requests[1].Input, std::vector<std::uint8_t>(72, 0));
}

// A chip plugged in before its driver extension runs has arrived once the extension comes,
// and not again when the extension starts anew.
TEST_F(DevicePresenceTest, AnArrivalWithoutTheDriverEndsWhenTheDriverComes) {
    const ChannelEvent appeared{ChannelEventKind::Appeared,
                                u"\\\\.\\Class#VocatraExtension&D5F2&9001"};
    const ChannelEvent vanished{ChannelEventKind::Vanished, appeared.DeviceName};
    extension_.Present = false;
    // Arriving without the extension leaves the chip PresentWithoutDriver and does not count as an
    // arrival until the extension appears. A later restart of the extension does not count it
    // again.
    presence_.OnDeviceArrival(Arrival());
    ASSERT_EQ(presence_.State, DeviceState::PresentWithoutDriver);
    EXPECT_EQ(host_.Arrivals, 0);
    extension_.Present = true;
    presence_.OnChannelEvents({appeared});
    EXPECT_EQ(presence_.State, DeviceState::Active);
    EXPECT_EQ(host_.Arrivals, 1);
    extension_.Present = false;
    presence_.OnChannelEvents({vanished});
    extension_.Present = true;
    presence_.OnChannelEvents({appeared});
    EXPECT_EQ(host_.Arrivals, 1);
}

TEST_F(DevicePresenceTest, WithoutAChipTheDriverServiceIsNotAsked) {
    tree_.Ids.clear();
    Detect();
    // With no chip detected, the extension appearing sends no requests and the state stays Absent.
    presence_.OnChannelEvents(
        {{ChannelEventKind::Appeared, u"\\\\.\\Class#VocatraExtension&D5F2&9001"}});
    EXPECT_EQ(presence_.State, DeviceState::Absent);
    EXPECT_TRUE(extension_.Requests.empty());
}

}  // namespace
}  // namespace vocatra
