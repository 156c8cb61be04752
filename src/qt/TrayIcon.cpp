#include "qt/TrayIcon.h"

#include <QMessageBox>

#include "app/VocatraMain.h"
#include "qt/MainWindow.h"
#include "qt/QtPictureLoader.h"

namespace vocatra {

TrayIcon::TrayIcon(TAudioMainForm& form, MainWindow& window, const QIcon& icon, const QString& hint)
    : form_(form), window_(window) {
    languageMenu_.setTitle(QStringLiteral("Language"));
    skinMenu_.setTitle(QStringLiteral("Skin"));
    menu_.addMenu(&languageMenu_);
    menu_.addMenu(&skinMenu_);
    if (form_.Window().CloseOffered()) {
        menu_.addAction(QStringLiteral("Close"), this, &TrayIcon::closeRequested);
    }
    Rebuild();
    tray_.setIcon(icon);
    tray_.setToolTip(hint);
    tray_.setContextMenu(&menu_);
    connect(&tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
                    window_.RestoreFromTray();
                }
            });
    connect(&tray_, &QSystemTrayIcon::messageClicked, &window_, &MainWindow::RestoreFromTray);
    tray_.show();
}

void TrayIcon::Notify(const QString& text) {
    tray_.showMessage(window_.windowTitle(), text);
}

void TrayIcon::Fill(QMenu& submenu, const ChoiceMenu& choices, bool skins) {
    submenu.clear();
    for (std::size_t i = 0; i < choices.Items.size(); ++i) {
        QAction* action = submenu.addAction(QString::fromStdU16String(choices.Items[i].Caption));
        action->setCheckable(true);
        action->setChecked(choices.Items[i].Checked);
        connect(action, &QAction::triggered, this, [this, skins, i] { Choose(skins, i); });
    }
}

void TrayIcon::Rebuild() {
    Fill(languageMenu_, form_.Window().LanguageMenu(), false);
    Fill(skinMenu_, form_.Window().SkinMenu(), true);
}

void TrayIcon::Choose(bool skins, std::size_t index) {
    const Status status = skins ? form_.SkinMenuClick(index) : form_.LanguageMenuClick(index);
    if (skins) {
        DecodeShownPictures(form_.Window().Form());  // before the new skin's first paint
    }
    Rebuild();
    if (!status) {
        ShowErrorBox(window_.windowTitle(), status.error());
    }
}

void ShowErrorBox(const QString& title, const Error& error) {
    QMessageBox::critical(nullptr, title, QString::fromStdU16String(error.message));
}

}  // namespace vocatra
