#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "app/SkinnedWindow.h"

namespace vocatra {

class MainWindow;

// The notification-area icon and its menu: the Language and Skin submenus of the packs found
// at start-up, and "Close" when the configuration offers it.
class TrayIcon : public QObject {
    Q_OBJECT
  public:
    TrayIcon(SkinnedWindow& skinned, MainWindow& window, const QIcon& icon, const QString& hint);

    QMenu& Menu() { return menu_; }

  private:
    void Rebuild();
    void Fill(QMenu& submenu, const ChoiceMenu& choices, bool skins);
    void Choose(bool skins, std::size_t index);

    SkinnedWindow& skinned_;
    MainWindow& window_;
    QMenu menu_;
    QMenu languageMenu_;
    QMenu skinMenu_;
    QSystemTrayIcon tray_;
};

// Shows an error of the skinned interface in the desktop's error box.
void ShowErrorBox(const QString& title, const Error& error);

}  // namespace vocatra
