// The notification-area icon of the whole panel on the in-memory chip: its tooltip and the
// mark of a muted microphone, and the middle click that mutes.
#include <gtest/gtest.h>

#include "PanelWindowFixture.h"
#include "qt/TrayIcon.h"

namespace vocatra {
namespace {

// A solid 64 by 64 colour gives a plain base picture, so any mark drawn for a muted microphone
// changes the rendered pixels.
QIcon PlainIcon() {
    QPixmap picture(64, 64);
    picture.fill(QColor(0x20, 0x60, 0xc0));
    return QIcon(picture);
}

QImage Picture(const QSystemTrayIcon& tray) {
    return tray.icon().pixmap(64, 64).toImage();
}

TEST_F(PanelWindow, TheTrayTellsTheStatePresetRoomAndMuteAndItsMiddleClickMutes) {
    Start(DeviceWorld::Demo);
    TrayIcon tray(*form_, *window_, PlainIcon(), QStringLiteral("Vocatra"));
    // The tray follows the window's state only through FollowState, so it is wired to each host
    // refresh before anything changes.
    QObject::connect(&host_, &QtFormHost::refreshed, &tray, &TrayIcon::FollowState);
    const QImage unmuted = Picture(tray.Icon());
    EXPECT_EQ(tray.Icon().toolTip(),
              QStringLiteral("Vocatra\nHeadset connected, Preset 1, No effect"));

    Click("PageEffectLabel");
    Click("EffectButtonTheaterImage");
    EXPECT_TRUE(tray.Icon().toolTip().endsWith(QStringLiteral(", Theater")))
        << tray.Icon().toolTip().toStdString();

    // Muting through the tray sets the form's MicMute setting to 1 and adds a muted line to the
    // tooltip.
    tray.ToggleMicMute();
    EXPECT_EQ(form_->Window().State().Settings.MicMute, 1);
    EXPECT_TRUE(tray.Icon().toolTip().endsWith(QStringLiteral("\nMicrophone muted")))
        << tray.Icon().toolTip().toStdString();
    EXPECT_NE(Picture(tray.Icon()), unmuted);

    ASSERT_TRUE(form_->LanguageMenuClick(1));  // Deutsch
    EXPECT_TRUE(tray.Icon().toolTip().endsWith(QStringLiteral("\nMikrofon stummgeschaltet")))
        << tray.Icon().toolTip().toStdString();

    tray.ToggleMicMute();
    EXPECT_EQ(form_->Window().State().Settings.MicMute, 0);
    // Unmuting brings back exactly the first picture, so the muted mark leaves no trace.
    EXPECT_EQ(Picture(tray.Icon()), unmuted);
}

}  // namespace
}  // namespace vocatra
