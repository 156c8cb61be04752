#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "common/Text.h"
#include "profiles/UserFolders.h"
#include "qt/CommandLine.h"
#include "qt/MainWindow.h"
#include "qt/QtPictureLoader.h"
#include "qt/QtTextMeasurer.h"
#include "qt/Screenshot.h"
#include "qt/StartUp.h"
#include "qt/TrayIcon.h"
#include "ui/PictureCache.h"

namespace {

// A start-up error ends the program with a failure code; a screenshot run has no one to
// show a box to and writes it to standard error.
int Fail(const vocatra::CommandLine& options, const QString& title, const vocatra::Error& error) {
    if (options.Screenshot.isEmpty()) {
        vocatra::ShowErrorBox(title, error);
    } else {
        std::fprintf(stderr, "%s\n", vocatra::Utf16ToUtf8(error.message).c_str());
    }
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char* argv[]) {
    const vocatra::Result<vocatra::CommandLine> parsed = vocatra::ParseCommandLine(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "%s\n", vocatra::Utf16ToUtf8(parsed.error().message).c_str());
        return EXIT_FAILURE;
    }
    const vocatra::CommandLine& options = *parsed;
    if (!options.Screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(VOCATRA_VERSION);
    const vocatra::AppConfig config =
        vocatra::LoadConfiguration(QApplication::applicationFilePath());
    const QString title = QString::fromStdU16String(config.InstallAppTitle);

    vocatra::QtPictureLoader decoder;
    const vocatra::Result<vocatra::PicturePtr> icon =
        decoder.Load(vocatra::ToPath(config.SourceFolderFullPath + config.InstallIconFileName));
    if (!icon) {
        return Fail(options, title, icon.error());
    }
    vocatra::PictureCache pictures(decoder);
    vocatra::QtTextMeasurer measurer;
    vocatra::SkinnedWindow skinned(config, pictures, measurer,
                                   vocatra::ProfileFolder(config.InstallFolderName));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const vocatra::SkinnedWindow::Screen screenSize{
        screen->size().width(), screen->size().height(),
        static_cast<std::int32_t>(screen->logicalDotsPerInch() + 0.5)};
    if (vocatra::Status status = skinned.StartUp(screenSize, vocatra::DeviceState::Absent);
        !status) {
        return Fail(options, title, status.error());
    }

    if (!options.Screenshot.isEmpty()) {
        const vocatra::Status saved =
            vocatra::SaveScreenshot(skinned, title, options.Page, options.Screenshot);
        return saved ? EXIT_SUCCESS : Fail(options, title, saved.error());
    }

    const auto* iconPicture = static_cast<const vocatra::QtPicture*>(icon->get());
    const QIcon appIcon(QPixmap::fromImage(iconPicture->ImageFor(false)));
    QApplication::setWindowIcon(appIcon);
    vocatra::MainWindow window(skinned, title);
    vocatra::TrayIcon tray(
        skinned, window, appIcon,
        QString::fromStdU16String(vocatra::ReadConfigText(config, vocatra::kTrayIconHint)));
    window.show();
    return QApplication::exec();
}
