#include <QApplication>

#include "qt/MainWindow.h"
#include "qt/StartUp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(VOCATRA_VERSION);
    const vocatra::AppConfig config =
        vocatra::LoadConfiguration(QApplication::applicationFilePath());
    vocatra::MainWindow window(QString::fromStdU16String(config.InstallAppTitle));
    window.show();
    return QApplication::exec();
}
