#pragma once

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "app/TrayStatus.h"
#include "common/Result.h"

namespace vocatra {

class MainWindow;
class TAudioMainForm;
struct ChoiceMenu;

// The notification-area icon and its menu, in the language pack's words: show or hide the
// window (whichever it is not), the Language and Skin submenus of the packs found at start-up
// with the current one chosen, and "Quit" when the configuration offers it. A click restores
// the window: a double click, or a single one, as StatusNotifierItem hosts report no double
// clicks. A middle click mutes or unmutes the microphone, as the desktop's volume icons do;
// the icon shows the mute and its tooltip the headset's status, preset and room.
class TrayIcon : public QObject {
    Q_OBJECT
  public:
    TrayIcon(TAudioMainForm& form, MainWindow& window, const QIcon& icon, const QString& hint);

    QMenu& Menu() { return menu_; }
    const QSystemTrayIcon& Icon() const { return tray_; }
    // The form changed: the tooltip and the mute mark follow it.
    void FollowState();
    void ToggleMicMute();
    // A notification by the icon; clicking it brings the window back.
    void Notify(const QString& text);

  signals:
    // "Quit" was chosen: the program ends.
    void closeRequested();

  protected:
    // Follows the window's showing and hiding with the first entry's text.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Rebuild();
    void Fill(QMenu& submenu, const ChoiceMenu& choices, bool skins);
    void Choose(bool skins, std::size_t index);
    bool WindowShows() const;
    void ShowOrHide();
    void NameShowOrHide();
    QString Text(std::u16string_view key) const;

    TAudioMainForm& form_;
    MainWindow& window_;
    std::u16string hint_;
    QIcon icon_;
    QIcon mutedIcon_;
    TrayStatus shown_;
    QMenu menu_;
    QAction* showOrHide_;
    QMenu languageMenu_;
    QMenu skinMenu_;
    QAction* quit_ = nullptr;
    QSystemTrayIcon tray_;
};

// Shows an error of the skinned interface in the desktop's error box.
void ShowErrorBox(const QString& title, const Error& error);

}  // namespace vocatra
