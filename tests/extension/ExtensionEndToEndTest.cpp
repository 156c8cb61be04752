// vocatra-extension as a process on emulated USB devices: it follows a chip that is plugged in
// and out, and with it the program's real device code drives the chip and reaches the service.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include "app/VocatraMain.h"
#include "common/FileNames.h"
#include "common/Text.h"
#include "device/DriverChannel.h"
#include "platform/linux/SystemSleeper.h"
#include "platform/linux/UnixChannelTransport.h"
#include "qt/MainWindow.h"
#include "qt/PlatformAssembly.h"
#include "qt/QtFormHost.h"
#include "support/ChipTestbed.h"
#include "support/FilePermissions.h"
#include "support/PipeWireSession.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;

class ExtensionEndToEnd : public testing::Test {
  protected:
    ExtensionEndToEnd() {
        test::UseFreshUserFolders(folder_.path());
        keyboardUsb_ = testbed_.AddUsbChip(keyboard_, "1211", 2);
    }

    // The service with every request in its log, once it has served the chips present.
    std::unique_ptr<test::ProgramRun> StartService() {
        auto service = std::make_unique<test::ProgramRun>(
            folder_.path(), "service", VOCATRA_EXTENSION, std::vector<std::string>{"--verbose"});
        EXPECT_TRUE(service->WaitForError("ready")) << service->Err();
        return service;
    }

    // The panel as the program assembles it on the real devices, without the program's own
    // entry point.
    void StartPanel() {
        LoadAppConfig(config_, Utf8ToUtf16(VOCATRA_TEST_PROGRAM_DIR "vocatra"), kConfigFileName);
        assembly_ = std::move(PlatformAssembly::Create(DeviceWorld::Real, {})).value();
        form_ = std::make_unique<TAudioMainForm>(config_, assembly_->Services(), host_);
        const Status status = form_->MainWindowConstruction({800, 600, 96});
        ASSERT_TRUE(status) << Utf16ToUtf8(status ? u"" : status.error().message);
        window_ = std::make_unique<MainWindow>(form_->Window(), QStringLiteral("Vocatra"), false);
        host_.Attach(*form_, *window_, assembly_->Monitor(), false);
    }

    // A press and release in the middle of a control, as a user clicks it.
    void Click(std::string_view control) {
        const Control& c = form_->Window().Form().Get(control);
        const QPoint at(c.Left + c.Width / 2, c.Top + c.Height / 2);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, window_->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(window_.get(), &event);
        }
    }

    // The text of the box a click brings up; empty when none comes.
    QString WarningOfClick(std::string_view control) {
        QString warning;
        QTimer::singleShot(0, [&warning] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->close();
            }
        });
        Click(control);
        return warning;
    }

    // Runs the panel's events until the chip's state is `state`; false after ten seconds.
    bool WaitForState(DeviceState state) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (form_->Presence().State != state) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }

    std::filesystem::path Socket() const {
        return folder_ / "run" / "vocatra" / "Class#VocatraExtension&D5F2&9001";
    }

    test::TempFolder folder_;
    test::ChipTestbed testbed_;
    sim::VirtualChip keyboard_{0x046D, 0xC52B};
    sim::VirtualChip chip_{0xD5F2, 0x9001};
    test::ChipTestbed::UsbChip keyboardUsb_;
    AppConfig config_;
    QtFormHost host_{QStringLiteral("Vocatra")};
    std::unique_ptr<PlatformAssembly> assembly_;
    std::unique_ptr<TAudioMainForm> form_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(ExtensionEndToEnd, TheServiceListensWhileTheChipIsPluggedInAndEndsCleanly) {
    auto service = StartService();
    EXPECT_FALSE(std::filesystem::exists(Socket()));
    // No sound server in this test's session: said once, and the chip is served all the same.
    EXPECT_EQ(test::Occurrences(service->Err(), "PipeWire does not answer"), 1u) << service->Err();

    const auto usb = testbed_.AddUsbChip(chip_);
    testbed_.Uevent(usb.Interfaces[0], "add");
    ASSERT_TRUE(service->WaitForError("serving D5F2:9001")) << service->Err();
    EXPECT_TRUE(std::filesystem::is_socket(Socket()));
    UnixChannelTransport transport(folder_ / "run");
    SystemSleeper sleeper;
    DriverChannel channel(transport, sleeper);
    EXPECT_EQ(channel.ProbeDriverChannel(0xD5F2, 0x9001), 0);

    // umockdev sends events only for devices still in its tree; the service reads the tree anew
    // at every event, so another device's event shows it the chip gone.
    testbed_.Remove(usb);
    testbed_.Uevent(keyboardUsb_.Interfaces[0], "add");
    ASSERT_TRUE(service->WaitForError("no longer serving D5F2:9001")) << service->Err();
    EXPECT_FALSE(std::filesystem::exists(Socket()));
    EXPECT_EQ(channel.ProbeDriverChannel(0xD5F2, 0x9001), 1);

    const auto again = testbed_.AddUsbChip(chip_);
    testbed_.Uevent(again.Interfaces[0], "add");
    ASSERT_TRUE(service->WaitForError("serving D5F2:9001 at", 2)) << service->Err();
    service->Signal(SIGTERM);
    EXPECT_EQ(service->Wait(10s), 0) << service->Err();
    EXPECT_FALSE(std::filesystem::exists(Socket())) << "the socket outlived the service";

    auto second = StartService();
    auto third = std::make_unique<test::ProgramRun>(folder_.path(), "third", VOCATRA_EXTENSION,
                                                    std::vector<std::string>{});
    EXPECT_EQ(third->Wait(10s), 2);
    EXPECT_TRUE(test::Contains(third->Err(), "already running")) << third->Err();
}

TEST_F(ExtensionEndToEnd, WithTheServiceTheProgramDrivesTheChipAndReachesTheService) {
    testbed_.AddUsbChip(chip_);
    auto service = StartService();
    StartPanel();
    EXPECT_EQ(form_->Presence().State, DeviceState::Active);
    Click("EQS2Image");  // the second equalizer preset
    EXPECT_FALSE(chip_.Log.empty()) << "the preset did not reach the chip";

    Click("PageEffectImage");
    Click("EffectButtonStoneGalleryImage");
    EXPECT_TRUE(service->WaitForError("D5F2:9001 SetEnvironment IN 04 00 00 00 STATUS 0"))
        << service->Err();
    EXPECT_TRUE(service->WaitForError("D5F2:9001 CommitEnvironment IN 01 00 00 00 STATUS 0"))
        << service->Err();
}

TEST_F(ExtensionEndToEnd, TheProgramItselfFindsTheChipActiveAndItsShutdownReachesTheService) {
    testbed_.AddUsbChip(chip_);
    auto service = StartService();
    const std::filesystem::path trace = folder_ / "vocatra.trace";
    test::ProgramRun program(folder_.path(), "vocatra", VOCATRA_PROGRAM,
                             {"--verbose", "--trace", trace});
    ASSERT_TRUE(program.WaitUntilShown()) << program.Err();
    const std::string startUp = test::ReadBytes(trace);
    EXPECT_TRUE(test::Contains(startUp, "HID OPEN d5f2:9001 /dev/hidraw1\n")) << startUp;
    EXPECT_TRUE(test::Contains(startUp, "EXT OPEN Class#VocatraExtension&D5F2&9001 OK\n"))
        << startUp;

    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30s), 0) << program.Err();
    EXPECT_TRUE(service->WaitForError("D5F2:9001 SetEnvironment IN 00 00 00 00 STATUS 0"))
        << service->Err();
}

TEST_F(ExtensionEndToEnd, WithPipeWireTheServiceRendersTheChipThroughItsVirtualSink) {
    test::PipeWireSession session;  // takes over this process's runtime folder
    ASSERT_TRUE(session.Ready()) << session.Problem();
    ASSERT_TRUE(session.AddUsbSink("test-headset", "Test Headset", "0xd5f2", "0x9001"));
    testbed_.AddUsbChip(chip_);
    auto service = StartService();
    ASSERT_TRUE(service->WaitForError("rendering D5F2:9001 into 'test-headset'")) << service->Err();
    EXPECT_TRUE(session.WaitForNode("vocatra.virtual71.d5f2_9001"));

    UnixChannelTransport transport(session.Folder() / "run");
    SystemSleeper sleeper;
    DriverChannel channel(transport, sleeper);
    ASSERT_EQ(channel.ProbeDriverChannel(0xD5F2, 0x9001), 0);
    std::uint32_t state = 0;
    EXPECT_EQ(channel.DriverReadState(state), 0);
    EXPECT_EQ(state & 1, 1u) << "the state does not say that the effects are rendered";
}

TEST_F(ExtensionEndToEnd, WithoutTheServiceTheChipIsPresentWithoutDriverAndLeftAlone) {
    testbed_.AddUsbChip(chip_);
    StartPanel();
    EXPECT_EQ(form_->Presence().State, DeviceState::PresentWithoutDriver);
    EXPECT_EQ(form_->Window().Form().Get("DeviceActiveLabel").Caption,
              u"Driver service not running");
    const QString warning = WarningOfClick("EQS2Image");
    EXPECT_TRUE(warning.contains(QStringLiteral("systemctl --user enable --now vocatra-extension")))
        << "the locked control did not say how to start the service: " << warning.toStdString();
    EXPECT_TRUE(chip_.Log.empty());
}

TEST_F(ExtensionEndToEnd, AChipTheUserMayNotOpenIsShownAsFoundWithoutPermission) {
    testbed_.DenyAccess(testbed_.AddUsbChip(chip_));
    const test::FilePermissionsObeyed obeyed;
    StartPanel();
    EXPECT_EQ(form_->Presence().State, DeviceState::PresentWithoutAccess);
    EXPECT_EQ(form_->Window().Form().Get("DeviceActiveLabel").Caption,
              u"Headset found, no permission");
    const auto startUp = form_->TakeStartUpWarning();
    ASSERT_TRUE(startUp);
    EXPECT_TRUE(startUp->find(u"udevadm") != std::u16string::npos);
    const QString warning = WarningOfClick("EQS2Image");
    EXPECT_TRUE(warning.contains(QStringLiteral("may not open it"))) << warning.toStdString();
}

TEST_F(ExtensionEndToEnd, OnePlugIsOneArrivalHoweverManyEventsItSends) {
    const auto usb = testbed_.AddUsbChip(chip_);
    auto service = StartService();
    StartPanel();
    ASSERT_EQ(form_->Presence().State, DeviceState::Active);

    testbed_.Uevent(usb.Hidraw, "remove");
    testbed_.Remove(usb);
    testbed_.Uevent(keyboardUsb_.Interfaces[0], "add");  // shows the service the chip gone
    ASSERT_TRUE(WaitForState(DeviceState::Absent));
    ASSERT_TRUE(service->WaitForError("no longer serving D5F2:9001")) << service->Err();

    // Plugged in again: an event for the device, each interface and the node.
    const auto again = testbed_.AddUsbChip(chip_);
    testbed_.Uevent(again.Device, "add");
    for (const std::string& interface : again.Interfaces) {
        testbed_.Uevent(interface, "add");
    }
    testbed_.Uevent(again.Hidraw, "add");
    ASSERT_TRUE(WaitForState(DeviceState::Active));
    ASSERT_TRUE(service->WaitForError("serving D5F2:9001 at", 2)) << service->Err();
    // Whatever the burst still holds has its time to arrive.
    for (const auto end = std::chrono::steady_clock::now() + 1s;
         std::chrono::steady_clock::now() < end;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const std::string log = service->Err();
    EXPECT_EQ(test::Occurrences(log, "serving D5F2:9001 at"), 2u) << log;
    // The panel's start sequence at its start and once for the plug.
    EXPECT_EQ(test::Occurrences(log, "D5F2:9001 DriverReadState"), 2u) << log;
}

TEST_F(ExtensionEndToEnd, ThePanelFollowsTheServiceAsItStartsStopsAndStartsAgain) {
    testbed_.AddUsbChip(chip_);
    StartPanel();  // before the service, as at a login
    ASSERT_EQ(form_->Presence().State, DeviceState::PresentWithoutDriver);

    auto service = StartService();
    ASSERT_TRUE(WaitForState(DeviceState::Active));
    EXPECT_TRUE(service->WaitForError("D5F2:9001 SendSpeakerVector")) << service->Err();
    Click("PageEffectImage");
    Click("EffectButtonStoneGalleryImage");
    ASSERT_TRUE(service->WaitForError("D5F2:9001 SetEnvironment IN 04 00 00 00 STATUS 0"))
        << service->Err();

    service->Signal(SIGTERM);
    EXPECT_EQ(service->Wait(10s), 0) << service->Err();
    ASSERT_TRUE(WaitForState(DeviceState::PresentWithoutDriver));

    // A new service knows nothing of the user's room: the panel tells it.
    service = StartService();
    ASSERT_TRUE(WaitForState(DeviceState::Active));
    EXPECT_TRUE(service->WaitForError("D5F2:9001 SetEnvironment IN 04 00 00 00 STATUS 0"))
        << service->Err();

    // A service that dies leaves its socket behind; its lock tells that it is gone.
    service->Signal(SIGKILL);
    service->Wait(10s);
    ASSERT_TRUE(std::filesystem::exists(Socket()));
    EXPECT_TRUE(WaitForState(DeviceState::PresentWithoutDriver));
    service = StartService();
    ASSERT_TRUE(WaitForState(DeviceState::Active));
    EXPECT_TRUE(service->WaitForError("D5F2:9001 SetEnvironment IN 04 00 00 00 STATUS 0"))
        << service->Err();
}

// A profile marked for the headset (by its serial too) is loaded when it is plugged in again,
// after the panel has given it the settings it had.
TEST_F(ExtensionEndToEnd, AProfileMarkedForTheHeadsetIsLoadedWhenItIsPluggedIn) {
    const auto usb = testbed_.AddUsbChip(chip_, "0100", 4, "SN42");
    auto service = StartService();
    StartPanel();
    ASSERT_EQ(form_->Presence().State, DeviceState::Active);
    Click("PageEffectImage");
    Click("EffectButtonStoneGalleryImage");
    const std::filesystem::path games = folder_ / "Games.ini";
    ASSERT_FALSE(form_->Remote().SaveProfile(games));
    ASSERT_FALSE(form_->Remote().FollowProfile(games));
    Click("EffectButtonNonImage");

    testbed_.Uevent(usb.Hidraw, "remove");
    testbed_.Remove(usb);
    testbed_.Uevent(keyboardUsb_.Interfaces[0], "add");  // shows the service the chip gone
    ASSERT_TRUE(WaitForState(DeviceState::Absent));
    ASSERT_TRUE(service->WaitForError("no longer serving D5F2:9001")) << service->Err();
    const auto again = testbed_.AddUsbChip(chip_, "0100", 4, "SN42");
    testbed_.Uevent(again.Interfaces[0], "add");
    ASSERT_TRUE(WaitForState(DeviceState::Active));

    // The room of the profile follows the room the panel had.
    constexpr char kStoneGallery[] = "D5F2:9001 SetEnvironment IN 04 00 00 00 STATUS 0";
    ASSERT_TRUE(service->WaitForError(kStoneGallery, 2)) << service->Err();
    const std::string log = service->Err();
    EXPECT_GT(log.rfind(kStoneGallery), log.rfind("D5F2:9001 SetEnvironment IN 00 00 00 00"))
        << log;
    EXPECT_EQ(form_->Remote().Get("Environment"), RemoteValue(u"StoneGallery"));
}

}  // namespace
}  // namespace vocatra
