#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/ChipProbe.h"
#include "app/VocatraMain.h"
#include "common/Diagnostics.h"
#include "common/Text.h"
#include "platform/linux/NettleDesCipher.h"
#include "platform/linux/UdevDeviceTree.h"
#include "qt/CommandLine.h"
#include "qt/FontSetUp.h"
#include "qt/MainWindow.h"
#include "qt/PlatformAssembly.h"
#include "qt/QtFormHost.h"
#include "qt/QtPictureLoader.h"
#include "qt/Screenshot.h"
#include "qt/SingleInstance.h"
#include "qt/StartUp.h"
#include "qt/TerminationSignals.h"
#include "qt/TrayIcon.h"

namespace {

void Say(const std::u16string& text) {
    std::fprintf(stderr, "%s\n", vocatra::Utf16ToUtf8(text).c_str());
}

// A start-up error ends the program with a failure code; a screenshot run has no one to
// show a box to and writes it to standard error.
int Fail(const vocatra::CommandLine& options, const QString& title, const vocatra::Error& error) {
    if (options.Screenshot.isEmpty()) {
        vocatra::ShowErrorBox(title, error);
    } else {
        Say(error.message);
    }
    return EXIT_FAILURE;
}

// --quit and --probe need neither a display nor a window.
int RunWithoutWindow(int argc, char* argv[], const vocatra::CommandLine& options) {
    QCoreApplication application(argc, argv);
    const vocatra::AppConfig config =
        vocatra::LoadConfiguration(QCoreApplication::applicationFilePath());
    if (options.Probe) {
        vocatra::UdevDeviceTree tree;
        vocatra::NettleDesCipher cipher;
        const bool present = vocatra::SupportedChipPresent(config, tree, cipher);
        std::printf("%s\n", present ? "A supported chip is plugged in."
                                    : "No supported chip is plugged in.");
        return present ? EXIT_SUCCESS : EXIT_FAILURE;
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

}  // namespace

int main(int argc, char* argv[]) {
    const vocatra::Result<vocatra::CommandLine> parsed = vocatra::ParseCommandLine(argc, argv);
    if (!parsed) {
        Say(u"vocatra: " + parsed.error().message + u"\nTry 'vocatra --help' for the options.");
        return EXIT_FAILURE;
    }
    const vocatra::CommandLine& options = *parsed;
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
    const bool screenshot = !options.Screenshot.isEmpty();
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    vocatra::FontSetUp fontSetUp;
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(VOCATRA_VERSION);
    // Hidden in the tray, the window is not the last one open when a message box closes.
    QApplication::setQuitOnLastWindowClosed(false);
    const vocatra::AppConfig config =
        vocatra::LoadConfiguration(QApplication::applicationFilePath());
    // Without its configuration nothing else can be found: say that, not what fails next.
    std::error_code missing;
    if (!std::filesystem::is_regular_file(vocatra::ToPath(config.ConfigFilePath), missing)) {
        return Fail(
            options, QStringLiteral("Vocatra"),
            vocatra::Error{u"Vocatra's files were not found in '" + config.SourceFolderFullPath +
                           u"' (\"" + std::u16string(vocatra::kConfigFileName) +
                           u"\" is missing). Reinstall Vocatra."});
    }
    const QString title = QString::fromStdU16String(config.InstallAppTitle);

    // Before anything touches the chip, the driver or a file: a second start only brings the
    // running window forward.
    vocatra::SingleInstance instance(title);
    if (!screenshot && !instance.BecomePrimary()) {
        if (instance.Send(vocatra::SingleInstance::Request::Activate)) {
            return EXIT_SUCCESS;
        }
        Say(u"Vocatra is already running but does not answer.");
        return EXIT_FAILURE;
    }
    const std::jthread fonts = fontSetUp.ContinueWithQt();
    // From here on every way of ending goes through the shutdown below.
    bool ending = false;
    const auto end = [&ending] {
        ending = true;
        QCoreApplication::quit();
    };
    vocatra::TerminationSignals termination;
    QObject::connect(&termination, &vocatra::TerminationSignals::terminationRequested, end);
    QObject::connect(&instance, &vocatra::SingleInstance::quitRequested, end);

    const vocatra::DeviceWorld world = options.Demo ? vocatra::DeviceWorld::Demo
                                       : screenshot ? vocatra::DeviceWorld::Nothing
                                                    : vocatra::DeviceWorld::Real;
    auto assembly = vocatra::PlatformAssembly::Create(world, options.Trace);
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
    if (vocatra::Status status = form.MainWindowConstruction(PrimaryScreen()); !status) {
        return Fail(options, title, status.error());
    }
    vocatra::Diagnostic(u"FormCreate");
    // The shown pictures decode while the window is made.
    const vocatra::ShownPictureDecoding decoding(form.Window().Form());

    if (screenshot) {
        const vocatra::Status saved = vocatra::SaveScreenshot(form.Window(), title, options.Page,
                                                              options.Screenshot, options.Demo);
        return saved ? EXIT_SUCCESS : Fail(options, title, saved.error());
    }

    const auto* iconPicture = static_cast<const vocatra::QtPicture*>(icon->get());
    const QIcon appIcon(QPixmap::fromImage(iconPicture->ImageFor(false)));
    QApplication::setWindowIcon(appIcon);
    vocatra::MainWindow window(form.Window(), title, options.Demo);
    host.Attach(form, window, (*assembly)->Monitor(), options.Boot);
    form.FollowResumes((*assembly)->Resume());
    vocatra::TrayIcon tray(
        form, window, appIcon,
        QString::fromStdU16String(vocatra::ReadConfigText(config, vocatra::kTrayIconHint)));
    QObject::connect(&tray, &vocatra::TrayIcon::closeRequested, end);
    QObject::connect(&window, &vocatra::MainWindow::closeRequested, end);
    QObject::connect(&instance, &vocatra::SingleInstance::activateRequested, &window,
                     &vocatra::MainWindow::RestoreFromTray);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    window.move(available.center() - window.rect().center());
    window.show();
    if (auto warning = form.TakeStartUpWarning()) {
        QTimer::singleShot(0, &window,
                           [&host, text = std::move(*warning)] { host.ShowWarning(text); });
    }
    // A request to end that came during the start-up has been waiting for the loop.
    const int code = ending ? EXIT_SUCCESS : QApplication::exec();
    form.ShutdownSequence();
    return code;
}
