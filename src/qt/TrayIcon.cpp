#include "qt/TrayIcon.h"

#include <QApplication>
#include <QMessageBox>

#include "qt/MainWindow.h"

namespace vocatra {

TrayIcon::TrayIcon(SkinnedWindow& skinned, MainWindow& window, const QIcon& icon,
                   const QString& hint)
    : skinned_(skinned), window_(window) {
    languageMenu_.setTitle(QStringLiteral("Language"));
    skinMenu_.setTitle(QStringLiteral("Skin"));
    menu_.addMenu(&languageMenu_);
    menu_.addMenu(&skinMenu_);
    if (skinned_.CloseOffered()) {
        menu_.addAction(QStringLiteral("Close"), qApp, &QApplication::quit);
    }
    Rebuild();
    tray_.setIcon(icon);
    tray_.setToolTip(hint);
    tray_.setContextMenu(&menu_);
    tray_.show();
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
    Fill(languageMenu_, skinned_.LanguageMenu(), false);
    Fill(skinMenu_, skinned_.SkinMenu(), true);
}

void TrayIcon::Choose(bool skins, std::size_t index) {
    const Status status = skins ? skinned_.SkinMenuClick(index) : skinned_.LanguageMenuClick(index);
    window_.Refresh();
    Rebuild();
    if (!status) {
        ShowErrorBox(window_.windowTitle(), status.error());
    }
}

void ShowErrorBox(const QString& title, const Error& error) {
    QMessageBox::critical(nullptr, title, QString::fromStdU16String(error.message));
}

}  // namespace vocatra
