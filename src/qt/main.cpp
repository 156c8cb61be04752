#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ChipProbe.h"
#include "app/FileMessages.h"
#include "app/VocatraMain.h"
#include "common/Diagnostics.h"
#include "common/Text.h"
#include "platform/linux/HidrawBus.h"
#include "platform/SystemDesCipher.h"
#include "platform/linux/UdevDeviceTree.h"
#include "profiles/UserFolders.h"
#include "qt/CommandLine.h"
#include "qt/ControlClient.h"
#include "qt/DemoHandOver.h"
#include "qt/DiagnosticLog.h"
#include "qt/DisplayCheck.h"
#include "qt/MainWindow.h"
#include "qt/PlatformAssembly.h"
#include "qt/QtFormHost.h"
#include "qt/QtPictureLoader.h"
#include "qt/Restart.h"
#include "qt/Screenshot.h"
#include "qt/SessionBusInterface.h"
#include "qt/SingleInstance.h"
#include "qt/StartUp.h"
#include "qt/TerminationSignals.h"
#include "qt/TrayIcon.h"
#include "qt/WindowPlace.h"

namespace {

void Say(const std::u16string& text) {
    std::fprintf(stderr, "%s\n", vocatra::Utf16ToUtf8(text).c_str());
}

// A start-up error ends the program with a failure code. It goes to standard error, where a
// start from a terminal or a session log keeps it, and into a box unless a screenshot run has
// no one to show it to.
int Fail(const vocatra::CommandLine& options, const QString& title, const vocatra::Error& error) {
    Say(error.message);
    if (options.Screenshot.isEmpty()) {
        vocatra::ShowErrorBox(title, error);
    }
    return EXIT_FAILURE;
}

// --probe's exit code when a supported chip is plugged in but this user may not open it.
constexpr int kProbeChipRefused = 2;

// --quit and --probe need neither a display nor a window.
int RunWithoutWindow(int argc, char* argv[], const vocatra::CommandLine& options) {
    QCoreApplication application(argc, argv);
    const vocatra::AppConfig config =
        vocatra::LoadConfiguration(QCoreApplication::applicationFilePath());
    if (options.Probe) {
        vocatra::UdevDeviceTree tree;
        vocatra::HidrawBus hid;
        vocatra::SystemDesCipher cipher;
        const vocatra::ChipProbeResult probe = vocatra::ProbeChip(config, tree, hid, cipher);
        switch (probe.Found) {
            case vocatra::ChipProbeResult::Kind::Present:
                std::printf("A supported chip is plugged in.\n");
                return EXIT_SUCCESS;
            case vocatra::ChipProbeResult::Kind::Refused:
                std::printf("%s\n", vocatra::Utf16ToUtf8(probe.Message).c_str());
                return kProbeChipRefused;
            case vocatra::ChipProbeResult::Kind::Absent:
                break;
        }
        std::printf("No supported chip is plugged in.\n");
        return EXIT_FAILURE;
    }
    vocatra::SingleInstance instance(QString::fromStdU16String(config.InstallAppTitle));
    if (!instance.Send(vocatra::SingleInstance::Request::Quit)) {
        Say(u"No running Vocatra answered.");
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

vocatra::SkinnedWindow::Screen PrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return {screen->size().width(), screen->size().height(),
            static_cast<std::int32_t>(screen->logicalDotsPerInch() + 0.5)};
}

// A second start: the running Vocatra comes forward. A start for the chip tells a running demo,
// which then offers to switch to the chip when one is plugged in.
int AskTheRunningOne(vocatra::SingleInstance& instance, bool demo) {
    using Request = vocatra::SingleInstance::Request;
    using Answer = vocatra::SingleInstance::Answer;
    const std::optional<Answer> answer = instance.Send(demo ? Request::Activate : Request::Start);
    if (!answer) {
        Say(u"Vocatra is already running but does not answer.");
        return EXIT_FAILURE;
    }
    if (*answer == Answer::DemoOffersSwitch) {
        Say(u"Vocatra's demo is running and a supported chip is plugged in: the demo's window now "
            u"offers to switch to the chip.");
    } else if (*answer == Answer::DemoWithoutChip) {
        Say(u"Vocatra's demo is running and came forward: no supported chip that you may open is "
            u"plugged in.");
    }
    return EXIT_SUCCESS;
}

// The window's run. When the demo gave way to a chip, `switchToChip` names the program to
// start again; everything of the run has ended when this returns.
int RunWindow(int& argc, char* argv[], const vocatra::CommandLine& options, QString& switchToChip) {
    const bool screenshot = !options.Screenshot.isEmpty();
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!screenshot && !vocatra::GraphicalSessionAvailable(options.Platform)) {
        Say(vocatra::Utf8ToUtf16(vocatra::kNoDisplayMessage));
        return EXIT_FAILURE;
    }
    std::optional<vocatra::DisplayFailureGuard> displayGuard(std::in_place);
    QApplication application(argc, argv);
    displayGuard.reset();
    QApplication::setApplicationVersion(VOCATRA_VERSION);
    // Hidden in the tray, the window is not the last one open when a message box closes.
    QApplication::setQuitOnLastWindowClosed(false);
    const vocatra::AppConfig config =
        vocatra::LoadConfiguration(QApplication::applicationFilePath(), options.Demo);
    if (vocatra::Status checked = vocatra::CheckConfigFile(config); !checked) {
        return Fail(options, QStringLiteral("Vocatra"), checked.error());
    }
    const QString title = QString::fromStdU16String(config.InstallAppTitle);

    // Before anything touches the chip, the driver or a file: a second start only brings the
    // running window forward.
    vocatra::SingleInstance instance(title);
    if (!screenshot && !instance.BecomePrimary()) {
        return AskTheRunningOne(instance, options.Demo);
    }
    // From here on every way of ending goes through the shutdown below.
    bool ending = false;
    const auto end = [&ending] {
        ending = true;
        QCoreApplication::quit();
    };
    vocatra::TerminationSignals termination;
    termination.EndAtOnce(true);
    QObject::connect(&termination, &vocatra::TerminationSignals::terminationRequested, end);
    QObject::connect(&instance, &vocatra::SingleInstance::quitRequested, end);

    const vocatra::DeviceWorld world = options.Demo ? vocatra::DeviceWorld::Demo
                                       : screenshot ? vocatra::DeviceWorld::Nothing
                                                    : vocatra::DeviceWorld::Real;
    // A trace that stops mid-run is said in a box while the window shows, else on standard
    // error.
    std::function<void(const std::u16string&)> tell = Say;
    // A screenshot leaves no trace in the user's folders.
    auto assembly = vocatra::PlatformAssembly::Create(
        world, options.Trace,
        screenshot ? std::filesystem::path()
                   : vocatra::CacheFolder(config.InstallFolderName) / "pictures",
        [&tell](const std::u16string& text) { tell(text); });
    if (!assembly) {
        return Fail(options, title, assembly.error());
    }
    vocatra::PlatformServices services = (*assembly)->Services();
    const vocatra::Result<vocatra::PicturePtr> icon = services.Pictures.Load(
        vocatra::ToPath(config.SourceFolderFullPath + config.InstallIconFileName));
    if (!icon) {
        return Fail(options, title, icon.error());
    }
    vocatra::QtFormHost host(title);
    vocatra::TAudioMainForm form(config, services, host);
    form.Window().PreferLanguages(vocatra::LocaleLanguageNames());
    if (vocatra::Status status = form.MainWindowConstruction(PrimaryScreen()); !status) {
        return Fail(options, title, status.error());
    }
    vocatra::Diagnostic(u"FormCreate");
    // The shown pictures decode as the first frame paints them, on this thread: threads of
    // their own would finish sooner but cost more processor time than they save.

    if (screenshot) {
        form.ReadMicStateOnceShown();
        vocatra::Status saved = form.SelectPage(options.Page);
        if (saved) {
            saved = vocatra::SaveScreenshot(form.Window(), title, options.Screenshot, options.Demo);
        }
        return saved ? EXIT_SUCCESS : Fail(options, title, saved.error());
    }

    // The icon is for the task bar and the notification area, not the window's first frame.
    const auto* iconPicture = static_cast<const vocatra::QtPicture*>(icon->get());
    QIcon appIcon;
    const auto setIcon = [&appIcon, iconPicture] {
        if (appIcon.isNull()) {
            appIcon = QIcon(QPixmap::fromImage(iconPicture->ImageFor(false)));
            QApplication::setWindowIcon(appIcon);
        }
    };
    vocatra::MainWindow window(form.Window(), title, options.Demo);
    window.UseTextStore((*assembly)->Texts());
    host.Attach(form, window, (*assembly)->Monitor(), options.Boot);
    form.FollowResumes((*assembly)->Resume());
    // The notification-area icon and its menus are made once the window has painted: the first
    // frame need not wait for them nor carry their memory. A window that is not painted soon
    // (hidden or minimised at once) gets them all the same.
    std::optional<vocatra::TrayIcon> tray;
    const QString trayHint =
        QString::fromStdU16String(vocatra::ReadConfigText(config, vocatra::kTrayIconHint));
    const auto makeTray = [&] {
        if (!tray) {
            tray.emplace(form, window, appIcon, trayHint);
            QObject::connect(&*tray, &vocatra::TrayIcon::closeRequested, end);
            QObject::connect(&host, &vocatra::QtFormHost::refreshed, &*tray,
                             &vocatra::TrayIcon::FollowState);
        }
    };
    // Scripts and shortcuts reach the running panel on the session bus once its window is up;
    // without a bus, or with the name held by another program, the window runs as before.
    std::optional<vocatra::SessionBusInterface> bus;
    const auto publishOnBus = [&] {
        bus.emplace(
            QDBusConnection::sessionBus(), form.Remote(),
            vocatra::SessionBusInterface::Actions{[&window] { window.RestoreFromTray(); }, end});
        QObject::connect(&host, &vocatra::QtFormHost::refreshed, &*bus,
                         &vocatra::SessionBusInterface::SignalChanges);
        bus->Publish();
    };
    QObject::connect(
        &window, &vocatra::MainWindow::firstFrameSettled, &window,
        [&assembly, &setIcon, &makeTray, &publishOnBus] {
            setIcon();
            (*assembly)->AfterFirstFrame();
            makeTray();
            publishOnBus();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QObject::connect(&window, &vocatra::MainWindow::closeRequested, end);
    QObject::connect(&instance, &vocatra::SingleInstance::activateRequested, &window,
                     &vocatra::MainWindow::RestoreFromTray);
    // The demo watches the real devices for a chip to give way to.
    std::unique_ptr<vocatra::DemoHandOver> handOver;
    if (auto watch = options.Demo ? (*assembly)->WatchRealChips(config) : nullptr) {
        handOver = std::make_unique<vocatra::DemoHandOver>(std::move(watch), window);
        QObject::connect(handOver.get(), &vocatra::DemoHandOver::offered, &window,
                         [&window, &tray](const QString& text) {
                             if (tray && (!window.isVisible() || window.isMinimized())) {
                                 tray->Notify(text);
                             }
                         });
        QObject::connect(handOver.get(), &vocatra::DemoHandOver::switchAccepted, &window,
                         [&switchToChip, &end] {
                             switchToChip = QApplication::applicationFilePath();
                             end();
                         });
        instance.AnswerStarts([&handOver] { return handOver->AnswerStart(); });
    }

    const std::filesystem::path profileFolder = vocatra::ProfileFolder(config.ProfileFolderName);
    vocatra::PlaceMainWindow(window, profileFolder);
    window.show();
    tell = [&window, &host](const std::u16string& text) {
        // Not inside the exchange that failed: the box waits for the event loop.
        QTimer::singleShot(0, &window, [&host, text] { host.ShowWarning(text); });
    };
    if (auto warning = form.TakeStartUpWarning()) {
        // Also where a start from a terminal or a session log keeps it: a box may be missed,
        // hidden behind the tray or shut without reading.
        Say(*warning);
        QTimer::singleShot(0, &window, [&host, &setIcon, text = std::move(*warning)] {
            setIcon();
            host.ShowWarning(text);
        });
    }
    // From here on a request to end goes through the shutdown; a quit request that came during
    // the start-up has been waiting for the loop.
    termination.EndAtOnce(false);
    const int code = ending ? EXIT_SUCCESS : QApplication::exec();
    tell = Say;
    // The window is going: what could not be saved is said where the session keeps it.
    if (const auto failed = vocatra::RememberMainWindowPlace(window, profileFolder)) {
        Say(vocatra::CouldNotSave(form.Window(), *failed));
    }
    if (const auto failed = form.ShutdownSequence()) {
        Say(*failed);
    }
    return code;
}

}  // namespace

int main(int argc, char* argv[]) {
    // A verb of its own, for scripts and shortcuts: no window, no widgets.
    if (argc > 1 && std::string_view(argv[1]) == "ctl") {
        return vocatra::RunControlClient(argc, argv, 2);
    }
    // Qt takes its own switches out of argv; a restart for the chip passes on what was given.
    const std::vector<std::string> arguments(argv, argv + argc);
    const vocatra::Result<vocatra::CommandLine> parsed = vocatra::ParseCommandLine(argc, argv);
    if (!parsed) {
        Say(u"vocatra: " + parsed.error().message + u"\nTry 'vocatra --help' for the options.");
        return EXIT_FAILURE;
    }
    const vocatra::CommandLine& options = *parsed;
    vocatra::RouteDiagnosticsToLog(options.Verbose);
    for (const std::string& word : options.Ignored) {
        vocatra::Diagnostic(u"Ignored the argument '" + vocatra::Utf8ToUtf16(word) + u"'");
    }
    if (options.Help) {
        std::fputs(vocatra::UsageText().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (options.Version) {
        std::printf("vocatra %s\n", VOCATRA_VERSION);
        return EXIT_SUCCESS;
    }
    if (options.Quit || options.Probe) {
        return RunWithoutWindow(argc, argv, options);
    }
    QString switchToChip;
    const int code = RunWindow(argc, argv, options, switchToChip);
    return switchToChip.isEmpty() ? code : vocatra::RestartWithoutDemo(switchToChip, arguments);
}
