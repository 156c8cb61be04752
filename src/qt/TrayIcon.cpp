/*
 * Keeps the tray icon, its context menu and a muted variant of the icon in step with the skinned
 * form. The constructor assembles the menu, and Rebuild sets its texts and fills the language and
 * skin submenus from the form. An event filter on the window retitles the show/hide entry.
 * FollowState compares a fresh TrayStatus with the one shown and updates only what changed. Menu
 * choices go through the form, and the menus are then rebuilt.
 */
#include "qt/TrayIcon.h"

#include <QActionGroup>
#include <QEvent>
#include <QMessageBox>
#include <QPainter>

#include "app/VocatraMain.h"
#include "qt/MainWindow.h"
#include "qt/QtPictureLoader.h"

namespace vocatra {
namespace {

// The icon with a red bar across its lower right corner, the mark of a muted microphone.
QIcon MutedIcon(const QIcon& icon) {
    // Drawn at 64 pixels; an icon with no pixmap still gets the mark, on a transparent canvas.
    QPixmap picture = icon.pixmap(64, 64);
    if (picture.isNull()) {
        picture = QPixmap(64, 64);
        picture.fill(Qt::transparent);
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark covers the lower right 55%: on 64 pixels it spans from 28.8 to 64 in each
    // direction.
    const QRectF mark(picture.width() * 0.45, picture.height() * 0.45, picture.width() * 0.55,
                      picture.height() * 0.55);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd0, 0x20, 0x20));
    painter.drawEllipse(mark);
    // The stroke is 8% of the picture wide, 5.12 pixels at 64, and is inset a quarter of the
    // circle's size from each corner.
    painter.setPen(QPen(Qt::white, picture.width() * 0.08, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(mark.topLeft() + QPointF(mark.width() * 0.25, mark.height() * 0.25),
                     mark.bottomRight() - QPointF(mark.width() * 0.25, mark.height() * 0.25));
    return QIcon(picture);
}

}  // namespace

TrayIcon::TrayIcon(TAudioMainForm& form, MainWindow& window, const QIcon& icon, const QString& hint)
    : form_(form),
      window_(window),
      hint_(hint.toStdU16String()),
      icon_(icon),
      mutedIcon_(MutedIcon(icon)),
      showOrHide_(menu_.addAction(QString())) {
    connect(showOrHide_, &QAction::triggered, this, &TrayIcon::ShowOrHide);
    menu_.addSeparator();
    menu_.addMenu(&languageMenu_);
    menu_.addMenu(&skinMenu_);
    // Without this entry quit_ stays null, which Rebuild checks before naming it.
    if (form_.Window().CloseOffered()) {
        menu_.addSeparator();
        quit_ = menu_.addAction(QString(), this, &TrayIcon::closeRequested);
    }
    Rebuild();
    window_.installEventFilter(this);
    tray_.setIcon(icon_);
    tray_.setToolTip(hint);
    // shown_ starts with an empty tooltip, so the first status that differs from it also sets the
    // icon, muted if need be.
    FollowState();
    tray_.setContextMenu(&menu_);
    connect(&tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
                    window_.RestoreFromTray();
                } else if (reason == QSystemTrayIcon::MiddleClick) {
                    ToggleMicMute();
                }
            });
    connect(&tray_, &QSystemTrayIcon::messageClicked, &window_, &MainWindow::RestoreFromTray);
    tray_.show();
}

void TrayIcon::FollowState() {
    TrayStatus status = TrayStatusOf(form_.Window(), hint_);
    // An unchanged status updates nothing, so frequent calls stay cheap.
    if (status == shown_) {
        return;
    }
    tray_.setToolTip(QString::fromStdU16String(status.Tooltip));
    // The icon is swapped only when the mute state changes, or on the first update while shown_ is
    // still empty.
    if (status.MicMuted != shown_.MicMuted || shown_.Tooltip.empty()) {
        tray_.setIcon(status.MicMuted ? mutedIcon_ : icon_);
    }
    shown_ = std::move(status);
}

void TrayIcon::ToggleMicMute() {
    // Through the window's own handling: the same guard and the same request to the server.
    const RemoteStatus toggled = form_.Remote().Set("MicMute", !shown_.MicMuted);
    if (toggled) {
        Notify(QString::fromStdU16String(toggled->Message));
    }
    // Runs whatever the request returned, so the icon follows the form's state rather than the
    // intended one.
    FollowState();
}

void TrayIcon::Notify(const QString& text) {
    tray_.showMessage(window_.windowTitle(), text);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Showing, hiding, minimizing and restoring all change whether the window counts as shown, so
    // the entry's label follows each of them.
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange) {
        NameShowOrHide();
    }
    return QObject::eventFilter(watched, event);
}

QString TrayIcon::Text(std::u16string_view key) const {
    return QString::fromStdU16String(form_.Window().Language().Entry(key).Text);
}

bool TrayIcon::WindowShows() const {
    // A minimized window counts as hidden, so the entry offers to show it.
    return window_.isVisible() && !window_.isMinimized();
}

void TrayIcon::ShowOrHide() {
    if (WindowShows()) {
        window_.HideToTray();
    } else {
        window_.RestoreFromTray();
    }
}

void TrayIcon::NameShowOrHide() {
    showOrHide_->setText(Text(WindowShows() ? u"LabelTrayHide" : u"LabelTrayShow"));
}

void TrayIcon::Fill(QMenu& submenu, const ChoiceMenu& choices, bool skins) {
    submenu.clear();
    // clear removes only the actions; the previous radio group is a child of the submenu and is
    // deleted here, so groups do not pile up with each rebuild.
    qDeleteAll(submenu.findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    // One choice of each kind, as radio entries.
    auto* group = new QActionGroup(&submenu);
    for (std::size_t i = 0; i < choices.Items.size(); ++i) {
        QAction* action = submenu.addAction(QString::fromStdU16String(choices.Items[i].Caption));
        action->setCheckable(true);
        action->setActionGroup(group);
        action->setChecked(choices.Items[i].Checked);
        // The index, not the action, is captured; every rebuild replaces the actions, so an index
        // always matches the choice list it was built from.
        connect(action, &QAction::triggered, this, [this, skins, i] { Choose(skins, i); });
    }
}

void TrayIcon::Rebuild() {
    NameShowOrHide();
    languageMenu_.setTitle(Text(u"LabelTrayLanguage"));
    skinMenu_.setTitle(Text(u"LabelTraySkin"));
    if (quit_ != nullptr) {
        quit_->setText(Text(u"LabelTrayQuit"));
    }
    Fill(languageMenu_, form_.Window().LanguageMenu(), false);
    Fill(skinMenu_, form_.Window().SkinMenu(), true);
}

void TrayIcon::Choose(bool skins, std::size_t index) {
    // The form applies the choice and reports a Status. The menus are rebuilt even on failure, so
    // they show what the form now holds.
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
    // With no parent the box is a window of its own, not tied to the main window.
    QMessageBox::critical(nullptr, title, QString::fromStdU16String(error.message));
}

}  // namespace vocatra
