#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <filesystem>
#include <memory>
#include <string>

#include "app/VocatraMain.h"
#include "common/Text.h"
#include "qt/MainWindow.h"
#include "qt/PlatformAssembly.h"
#include "qt/QtFormHost.h"
#include "qt/StartUp.h"
#include "support/PulseDaemon.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace vocatra {

// The whole panel as the program assembles it, on the in-memory devices, with the shipped
// packs and a private configuration folder.
class PanelWindow : public ::testing::Test {
  protected:
    PanelWindow() {
        LoadAppConfig(config_, Utf8ToUtf16(VOCATRA_TEST_PROGRAM_DIR "vocatra"), kConfigFileName);
    }

    // A trace file records the exchanges with the chip; the screen picks the pack set.
    void Start(DeviceWorld world, bool boot = false, DeviceMonitor* monitor = nullptr,
               const QString& trace = {}, SkinnedWindow::Screen screen = {800, 600, 96}) {
        assembly_ = std::move(PlatformAssembly::Create(world, trace)).value();
        const PlatformServices services = assembly_->Services();
        if (monitor == nullptr) {
            monitor = &services.Monitor;
        }
        form_ = std::make_unique<TAudioMainForm>(
            config_,
            PlatformServices{services.Hid, services.Tree, *monitor, services.Channel,
                             services.ChannelEvents, services.Cipher, services.Sleep,
                             services.Pictures, services.Text, services.Tone, services.Mic,
                             services.Capture, services.Listen},
            host_);
        form_->Window().PreferLanguages(LocaleLanguageNames());
        const Status status = form_->MainWindowConstruction(screen);
        ASSERT_TRUE(status) << Utf16ToUtf8(status ? u"" : status.error().message);
        window_ = std::make_unique<MainWindow>(form_->Window(), QStringLiteral("Vocatra"),
                                               world == DeviceWorld::Demo);
        // Qt's offscreen platform has no notification area; the desktop the tests stand for has.
        window_->SetNotificationAreaTest([this] { return notificationArea_; });
        host_.Attach(*form_, *window_, *monitor, boot);
        // The window's first frame, which the tests do not paint: the sound server is asked.
        emit window_->firstFrameSettled();
        QCoreApplication::sendPostedEvents();
    }

    void Mouse(QEvent::Type type, QPoint client, Qt::MouseButtons buttons) {
        Mouse(type, client, window_->mapToGlobal(client), buttons);
    }
    void Mouse(QEvent::Type type, QPoint client, QPoint screen, Qt::MouseButtons buttons) {
        QMouseEvent event(type, client, screen,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &event);
    }

    // A press and release at the middle of a control.
    void Click(std::string_view name) {
        const Control& control = form_->Window().Form().Get(name);
        const QPoint at(control.Left + control.Width / 2, control.Top + control.Height / 2);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    // A pointer drag of a control by an offset.
    void Drag(std::string_view name, QPoint by) {
        const Control& control = form_->Window().Form().Get(name);
        const QPoint at(control.Left + control.Width / 2, control.Top + control.Height / 2);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseMove, at + by, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at + by, Qt::NoButton);
    }

    // The demo with its exchanges traced.
    void StartTraced(SkinnedWindow::Screen screen = {800, 600, 96}) {
        Start(DeviceWorld::Demo, false, nullptr, trace_, screen);
    }
    // The trace lines written since the last call.
    QStringList NewTraceLines() {
        QFile file(trace_);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList all = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        const QStringList fresh = all.mid(traceSeen_);
        traceSeen_ = int(all.size());
        return fresh;
    }
    // The panel gone and its trace with it, for another start.
    void Restart() {
        window_.reset();
        form_.reset();
        assembly_.reset();
        QFile::remove(trace_);
        traceSeen_ = 0;
    }

    // A recording device "chipmic" of the sound server carrying the demo chip's IDs, at 63 %.
    static void AddDemoChipSource(const test::PulseDaemon& daemon) {
        daemon.Pactl({"load-module", "module-remap-source", "source_name=chipmic",
                      "master=null.monitor",
                      "source_properties='device.vendor.id=d5f2 device.product.id=9001'"});
        daemon.Pactl({"set-source-volume", "chipmic", "63%"});
    }

    // A private runtime folder, as libpulse wants one: the user's only.
    static std::string RunFolder(const test::TempFolder& home) {
        const std::filesystem::path run = home.path() / "run";
        std::filesystem::create_directory(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        return run.string();
    }

    test::TempFolder home_;
    test::ScopedEnvironment configHome_{"XDG_CONFIG_HOME", home_.path().c_str()};
    // The demo's microphone asks the session's sound server: here a private runtime folder with
    // none in it, so that neither the user's server is asked nor libpulse's fallback folder
    // left in /tmp.
    test::ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", RunFolder(home_).c_str()};
    test::ScopedEnvironment soundServer_{"PULSE_SERVER", nullptr};
    AppConfig config_;
    QtFormHost host_{QStringLiteral("Vocatra")};
    std::unique_ptr<PlatformAssembly> assembly_;
    std::unique_ptr<TAudioMainForm> form_;
    std::unique_ptr<MainWindow> window_;
    bool notificationArea_ = true;
    test::TempFolder traceFolder_;
    QString trace_ = QString::fromStdString((traceFolder_.path() / "trace.txt").string());
    int traceSeen_ = 0;
};

}  // namespace vocatra
