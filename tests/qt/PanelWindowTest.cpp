/*
 * Tests the panel window as the program assembles it, through the PanelWindow fixture: tray menu
 * entries and switching, pointer handling and window dragging, repaint areas, the equalizer curve,
 * device monitor wake-ups, modal boxes, hiding to the tray, the locale's language, the bee tone
 * test, the demo microphone against a private PulseAudio daemon, and the Save dialog. Input comes
 * as synthetic mouse events sent straight to the window, so no real pointer is needed. Modal
 * dialogs are inspected and closed by zero-delay timers that fire inside their loops, and waits
 * for asynchronous results pump events under a time limit. Event filters gather the regions the
 * window is asked to repaint.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include "PanelWindowFixture.h"
#include "app/EqCurve.h"
#include "app/InteractiveControls.h"
#include "common/Diagnostics.h"
#include "common/Text.h"
#include "qt/EqCurvePainter.h"
#include "qt/FormPainter.h"
#include "qt/StartUp.h"
#include "qt/TrayIcon.h"
#include "support/ProgramRun.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "ui/DemoBadge.h"

namespace vocatra {
namespace {

// The entries of a menu, separators left out; `checked` takes the checked one's caption.
QList<QAction*> Entries(const QMenu& menu, QString* checked = nullptr) {
    // When several entries are checked the last one's text is kept; when none is, checked is left
    // as it was.
    QList<QAction*> entries;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            continue;
        }
        entries.append(action);
        if (checked != nullptr && action->isChecked()) {
            *checked = action->text();
        }
    }
    return entries;
}

QStringList Captions(const QList<QAction*>& entries) {
    QStringList captions;
    for (const QAction* action : entries) {
        captions.append(action->text());
    }
    return captions;
}

// The language and skin entries are radio entries: exclusive, the current one checked.
void ExpectRadioEntries(const QMenu& submenu, const QStringList& captions, const QString& current) {
    // checked starts empty, so a menu with no checked entry fails the comparison with current.
    QString checked;
    const QList<QAction*> entries = Entries(submenu, &checked);
    EXPECT_EQ(Captions(entries), captions);
    EXPECT_EQ(checked, current);
    for (const QAction* action : entries) {
        ASSERT_NE(action->actionGroup(), nullptr);
        EXPECT_TRUE(action->actionGroup()->isExclusive());
        EXPECT_TRUE(action->isCheckable());
    }
}

// The Nothing world has no chip; the menus come from the shipped packs alone.
TEST_F(PanelWindow, TheTrayMenuSpeaksThePacksLanguageAndSwitchesSkinsAndLanguages) {
    Start(DeviceWorld::Nothing);
    TrayIcon tray(*form_, *window_, QIcon(), QStringLiteral("hint"));
    const QList<QAction*> top = Entries(tray.Menu());
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(Captions(top),
              (QStringList{QStringLiteral("Show Vocatra"), QStringLiteral("Language"),
                           QStringLiteral("Skin"), QStringLiteral("Quit")}));
    ExpectRadioEntries(*top[1]->menu(), {QStringLiteral("English"), QStringLiteral("Deutsch")},
                       QStringLiteral("English"));
    ExpectRadioEntries(*top[2]->menu(),
                       {QStringLiteral("Studio Dark"), QStringLiteral("Studio Light")},
                       QStringLiteral("Studio Dark"));

    // The panel pixel at (600, 300) under the dark skin is kept to compare with the light one.
    const QColor darkPanel = window_->Render().pixelColor(600, 300);
    // The second skin entry is Studio Light; triggering it switches the skin at once.
    top[2]->menu()->actions()[1]->trigger();
    EXPECT_EQ(form_->Window().SkinName(), u"Studio Light");
    ExpectRadioEntries(*top[2]->menu(),
                       {QStringLiteral("Studio Dark"), QStringLiteral("Studio Light")},
                       QStringLiteral("Studio Light"));
    // The light skin must be more than 100 lightness units lighter at the same pixel.
    EXPECT_GT(window_->Render().pixelColor(600, 300).lightness(), darkPanel.lightness() + 100);

    // LanguageName reports the pack's name, German, while its menu caption is Deutsch.
    top[1]->menu()->actions()[1]->trigger();
    EXPECT_EQ(form_->Window().LanguageName(), u"German");
    EXPECT_EQ(form_->Window().Form().Get("Menu1Label").Caption, u"Speichern");
    EXPECT_EQ(Captions(Entries(tray.Menu())),
              (QStringList{QStringLiteral("Vocatra anzeigen"), QStringLiteral("Sprache"),
                           QStringLiteral("Design"), QStringLiteral("Beenden")}));
    // The language entries keep their captions after the switch; only the check moves.
    ExpectRadioEntries(*top[1]->menu(), {QStringLiteral("English"), QStringLiteral("Deutsch")},
                       QStringLiteral("Deutsch"));

    bool closing = false;
    QObject::connect(&tray, &TrayIcon::closeRequested, [&closing] { closing = true; });
    // Quit only emits closeRequested; the test stands in for the program's handler.
    top[3]->trigger();
    EXPECT_TRUE(closing);
}

// The first entry does what the window needs and says so, however the window came there.
TEST_F(PanelWindow, TheTrayMenusFirstEntryShowsOrHidesTheWindow) {
    Start(DeviceWorld::Nothing);
    TrayIcon tray(*form_, *window_, QIcon(), QStringLiteral("hint"));
    QAction& first = *Entries(tray.Menu())[0];
    // The entry's text is read after each change, so it must follow the window whether the menu,
    // RestoreFromTray or HideToTray changed it.
    first.trigger();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(first.text(), QStringLiteral("Hide Vocatra"));
    first.trigger();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(first.text(), QStringLiteral("Show Vocatra"));
    window_->RestoreFromTray();
    EXPECT_EQ(first.text(), QStringLiteral("Hide Vocatra"));
    host_.HideToTray();  // the window's close button
    // HideToTray's effect on the entry is only seen after events are processed.
    QApplication::processEvents();
    EXPECT_EQ(first.text(), QStringLiteral("Show Vocatra"));
}

// In the demo the device counts as present, and the title and the badge picture show it.
TEST_F(PanelWindow, TheDemoSaysSoInTitleAndPicture) {
    Start(DeviceWorld::Demo);
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Vocatra (demo)"));
    EXPECT_EQ(form_->Presence().State, DeviceState::Active);
    const std::optional<BadgePlace> place = DemoBadgePlace(form_->Window().Form());
    ASSERT_TRUE(place);
    // The sample lies 3 pixels inside the badge's left edge at half its height and must be
    // strongly red.
    const QColor badge =
        window_->Render().pixelColor(place->Left + 3, place->Top + place->Height / 2);
    EXPECT_GT(badge.red(), 150);
    EXPECT_LT(badge.green(), 90);
}

TEST_F(PanelWindow, ThePointerIsKeptWhileTheButtonIsDownAndReportedInBothCoordinates) {
    Start(DeviceWorld::Nothing);
    // With the window at (100, 50), client (30, 40) matches screen (130, 90).
    window_->move(100, 50);
    window_->show();
    std::vector<QPoint> seen;
    QObject::connect(window_.get(), &MainWindow::pointerPressed,
                     [&seen](QPoint client, QPoint screen) {
                         seen = {client, screen};
                     });
    QObject::connect(window_.get(), &MainWindow::pointerMoved,
                     [&seen](QPoint screen) { seen.push_back(screen); });
    QObject::connect(window_.get(), &MainWindow::pointerReleased,
                     [&seen](QPoint client, QPoint screen) {
                         seen.push_back(client);
                         seen.push_back(screen);
                     });

    Mouse(QEvent::MouseButtonPress, {30, 40}, {130, 90}, Qt::LeftButton);
    // The press grabs the mouse, so the move and release outside the window still reach it.
    EXPECT_EQ(QWidget::mouseGrabber(), window_.get());
    Mouse(QEvent::MouseMove, {900, -20}, {1000, 30}, Qt::LeftButton);  // outside the window
    Mouse(QEvent::MouseButtonRelease, {900, -20}, {1000, 30}, Qt::NoButton);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Press reports client and screen, the move screen only, the release client and screen: five
    // points in that order.
    EXPECT_EQ(seen, (std::vector<QPoint>{{30, 40}, {130, 90}, {1000, 30}, {900, -20}, {1000, 30}}));
}

// A press on the window's background drags the window; the offscreen platform has no system
// move, so the window follows the pointer itself.
// The areas the window is asked to repaint.
class PaintRecorder final : public QObject {
  public:
    // Returning false lets every paint event go on to the window.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Area += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    // The union of all regions asked for since the last reset.
    QRegion Area;
};

// A slider drag repaints where the slider was and is, not the window; a move that changes
// nothing repaints nothing.
TEST_F(PanelWindow, ASliderDragRepaintsOnlyWhatChanged) {
    // The demo world is used so the slider has a device to act on.
    Start(DeviceWorld::Demo);
    window_->show();
    QApplication::processEvents();
    PaintRecorder paints;
    window_->installEventFilter(&paints);
    const Control& slider = form_->Window().Form().Get("EQ60HzSliderImage");
    const QRect before(slider.Left, slider.Top, slider.Width, slider.Height);
    // The press hits the slider's centre; a move 20 pixels up drags it.
    Mouse(QEvent::MouseButtonPress, before.center(), Qt::LeftButton);
    Mouse(QEvent::MouseMove, before.center() - QPoint(0, 20), Qt::LeftButton);
    QApplication::processEvents();
    const QRect after(slider.Left, slider.Top, slider.Width, slider.Height);
    ASSERT_NE(after, before);
    // Both the old and the new slider rectangles must be fully inside the repainted area.
    EXPECT_EQ(paints.Area & before, QRegion(before));
    EXPECT_EQ(paints.Area & after, QRegion(after));
    int painted = 0;
    for (const QRect& part : paints.Area) {
        painted += part.width() * part.height();
    }
    // The total repainted area must stay below a tenth of the window; on failure the rectangles
    // are listed.
    EXPECT_LT(painted, window_->width() * window_->height() / 10) << [&] {
        QString parts;
        for (const QRect& part : paints.Area) {
            parts += QStringLiteral("%1,%2 %3x%4; ")
                         .arg(part.x())
                         .arg(part.y())
                         .arg(part.width())
                         .arg(part.height());
        }
        return parts.toStdString();
    }();

    // A move far above pins the slider at its top end.
    Mouse(QEvent::MouseMove, before.center() - QPoint(0, 5000), Qt::LeftButton);
    QApplication::processEvents();
    paints.Area = QRegion();
    // A further move from the top changes nothing, so no paint may follow.
    Mouse(QEvent::MouseMove, before.center() - QPoint(0, 6000), Qt::LeftButton);  // at the top
    QApplication::processEvents();
    EXPECT_TRUE(paints.Area.isEmpty());
    Mouse(QEvent::MouseButtonRelease, before.center(), Qt::NoButton);
}

// Sum of the red, green and blue differences, from 0 to 765.
int Distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// Pixels of `rect` that differ between two pictures of the window.
int Differing(const QImage& a, const QImage& b, const QRect& rect) {
    int differing = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // A pixel counts as different only past a distance of 24, which keeps small shading
            // differences out.
            differing += Distance(a.pixelColor(x, y), b.pixelColor(x, y)) > 24 ? 1 : 0;
        }
    }
    return differing;
}

// The Equalizer page's picture carries the bands' response: flat and faint while EQ is off,
// bright when on, rising at the top end while the 12 kHz band is dragged to +12, repainted only
// where it moved, with the band's value in dB beside its knob.
TEST_F(PanelWindow, TheEqualizerCurveFollowsTheBandsAndTheSwitch) {
    // The curve needs the demo world's equalizer state.
    Start(DeviceWorld::Demo);
    window_->show();
    QApplication::processEvents();
    const SkinnedWindow& skinned = form_->Window();
    const Control& picture = skinned.Form().Get("MainLeftImage");
    const QRect box(picture.Left, picture.Top, picture.Width, picture.Height);
    // The curve computed with EQ off and bands flat gives the zero line and the line colour.
    const EqCurve flat = CurveOf(skinned.Form(), skinned.Skin(), skinned.State());
    ASSERT_TRUE(flat.Shown);
    const QColor line = ToQColor(flat.Line);
    // The sample point sits on the zero line at the picture's horizontal centre.
    const QPoint middle(box.center().x(), int(std::lround(flat.ZeroY)));
    const QImage off = window_->Render();
    Click("EQEQENImage");
    ASSERT_EQ(form_->Settings().EqEnabled, 1);
    QApplication::processEvents();
    const QImage on = window_->Render();
    // Switching EQ on must bring the middle pixel more than 100 closer to the line colour.
    EXPECT_LT(Distance(on.pixelColor(middle), line) + 100, Distance(off.pixelColor(middle), line));

    PaintRecorder paints;
    window_->installEventFilter(&paints);
    const Control& slider = skinned.Form().Get("EQ12000HzSliderImage");
    const QPoint grip(slider.Left + slider.Width / 2, slider.Top + slider.Height / 2);
    Mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    // A move 5000 pixels up pins the 12 kHz band at its top, which the readout gives as +12.0 dB.
    Mouse(QEvent::MouseMove, grip - QPoint(0, 5000), Qt::LeftButton);
    QApplication::processEvents();
    const QRegion repainted = paints.Area;  // before a picture of the window paints it all
    const QImage raised = window_->Render();
    const InteractiveControl* band = nullptr;
    // The loop keeps the last interactive control named like the slider, or nullptr if none is.
    for (const InteractiveControl& item : InteractiveControls()) {
        band = item.Control == slider.Name ? &item : band;
    }
    ASSERT_NE(band, nullptr);
    TextSizes sizes;
    const BandReadout readout =
        ReadoutOf(skinned.Form(), skinned.Skin(), skinned.State(), *band, sizes);
    QString said;  // what a screen reader says of the same slider
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window_.get());
    // The accessible child named "12 kHz" gives the value a screen reader would speak.
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(QAccessible::Name) == QStringLiteral("12 kHz")) {
            said = root->child(i)->text(QAccessible::Value);
        }
    }
    // The readout and spoken value are taken while the button is still down.
    Mouse(QEvent::MouseButtonRelease, grip, Qt::NoButton);

    // The low quarter and the high fifth of the picture: the first must not change, the second
    // must.
    const QRect lows(box.left(), box.top(), box.width() / 4, box.height());
    const QRect highs(box.right() - box.width() / 5, box.top(), box.width() / 5, box.height());
    EXPECT_EQ(Differing(on, raised, lows), 0);
    // More differing pixels than the area's height means the change is more than a single line.
    EXPECT_GT(Differing(on, raised, highs), highs.height());
    const EqCurve boosted = CurveOf(skinned.Form(), skinned.Skin(), skinned.State());
    // Mark 4 of the boosted curve must lie above the zero line by more than a quarter of the
    // picture's height.
    EXPECT_LT(boosted.Marks[4].Y, flat.ZeroY - box.height() / 4.0);
    // The line itself, between the 12 kHz mark and the end.
    const CurvePoint high = boosted.Points[boosted.Points.size() * 19 / 20];
    EXPECT_LT(Distance(raised.pixelColor(int(high.X), int(high.Y)), line), 90);
    EXPECT_TRUE((repainted & lows).isEmpty());
    EXPECT_FALSE((repainted & highs).isEmpty());

    EXPECT_EQ(readout.Text, QStringLiteral("+12.0 dB"));
    EXPECT_EQ(said, readout.Text);
    // Two pixels inside the readout box at its vertical middle, the plate colour shows.
    EXPECT_EQ(raised.pixelColor(readout.Box.left() + 2, readout.Box.center().y()), readout.Plate);
}

// Pressing at (30, 40) and moving to (70, 20) must move the window by (40, -20).
TEST_F(PanelWindow, ABackgroundDragMovesTheWindowItselfWhereThePlatformCannot) {
    Start(DeviceWorld::Nothing);
    window_->move(100, 50);
    window_->show();
    QApplication::processEvents();
    const QPoint start = window_->pos();
    Mouse(QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {70, 20}, Qt::LeftButton);
    EXPECT_EQ(window_->pos(), start + QPoint(40, -20));
    Mouse(QEvent::MouseButtonRelease, {0, 0}, Qt::NoButton);
    const QPoint dropped = window_->pos();
    // After release, a move with no button pressed must leave the window where it was dropped.
    Mouse(QEvent::MouseMove, {10, 10}, Qt::NoButton);
    EXPECT_EQ(window_->pos(), dropped);
}

// A monitor whose descriptor becomes readable when events wait, as the udev monitor's does.
class PipeMonitor final : public DeviceMonitor {
  public:
    // The pipe is non-blocking so TakeEvents' read loop ends when the pipe is empty instead of
    // waiting.
    PipeMonitor() { EXPECT_EQ(::pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0); }
    ~PipeMonitor() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    // Each call makes one byte readable, which the read end reports as a waiting event.
    void Raise() { EXPECT_EQ(::write(fds_[1], "e", 1), 1); }
    // The read end is the descriptor the event loop watches.
    WakeSource Wakeup() const override { return WakeSource::FromDescriptor(fds_[0]); }
    std::vector<DeviceEvent> TakeEvents() override {
        char byte = 0;
        // Every waiting byte is read and counted; no device events are returned.
        while (::read(fds_[0], &byte, 1) == 1) {
            ++Taken;
        }
        return {};
    }
    int Taken = 0;

  private:
    int fds_[2] = {-1, -1};
};

// Nothing is taken until the pipe has a byte, then exactly one byte is.
TEST_F(PanelWindow, DeviceEventsReachTheFormWhenTheMonitorHasThem) {
    PipeMonitor monitor;
    Start(DeviceWorld::Nothing, false, &monitor);
    QApplication::processEvents();
    EXPECT_EQ(monitor.Taken, 0);
    monitor.Raise();
    QApplication::processEvents();
    EXPECT_EQ(monitor.Taken, 1);
}

// Without a chip a press on the equalizer switch warns; the box gets the pointer.
TEST_F(PanelWindow, TheNoDeviceWarningIsAModalWarningBoxThatGetsThePointer) {
    Start(DeviceWorld::Nothing);
    window_->show();
    QString title;
    bool warningIcon = false;
    // grabber starts as the window, so a box that never appeared would leave it unequal to
    // nullptr.
    QWidget* grabber = window_.get();
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        warningIcon = box->icon() == QMessageBox::Warning;
        // The grab must have been released before the box appeared.
        grabber = QWidget::mouseGrabber();
        // Accepting ends the box's modal loop so the mouse release below can run.
        box->accept();
    });
    // The press and release fall on the equalizer switch named in the comment above.
    Mouse(QEvent::MouseButtonPress, {459, 134}, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {459, 134}, Qt::NoButton);
    EXPECT_EQ(title, QStringLiteral("Vocatra"));
    EXPECT_TRUE(warningIcon);
    EXPECT_EQ(grabber, nullptr);
}

// With boot set, the first activation hides the window to the tray; a second activation after
// restoring leaves it shown.
TEST_F(PanelWindow, BootHidesToTheTrayAtTheFirstActivationOnly) {
    Start(DeviceWorld::Nothing, /*boot=*/true);
    DiagnosticCapture lines;
    window_->show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window_.get(), &activate);
    EXPECT_FALSE(window_->isVisible());
    window_->RestoreFromTray();
    QApplication::sendEvent(window_.get(), &activate);
    EXPECT_TRUE(window_->isVisible());
    // FirstPaint lines are left out of the comparison.
    std::vector<std::u16string> ours;
    for (const std::u16string& line : lines.lines()) {
        if (line != u"FirstPaint") {
            ours.push_back(line);
        }
    }
    // The -serviceboot line between the two activations shows that boot handling ran once.
    EXPECT_EQ(ours,
              (std::vector<std::u16string>{u"FormActivate", u"-serviceboot", u"FormActivate"}));
}

TEST_F(PanelWindow, ASystemMinimiseHidesToTheTrayAndThePlainOneKeepsTheWindow) {
    Start(DeviceWorld::Nothing);
    window_->show();
    // The fixture's host minimise keeps the window visible, only minimised.
    host_.Minimize();
    QApplication::processEvents();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->isMinimized());

    window_->RestoreFromTray();
    // A minimise from the window manager instead hides the window to the tray.
    window_->setWindowState(Qt::WindowMinimized);  // as the window manager's minimise does
    QApplication::processEvents();
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(PanelWindow, WithoutANotificationAreaHidingAndBootMinimiseInstead) {
    // The notification-area lambda reads this field, so it must be set before Start.
    notificationArea_ = false;
    Start(DeviceWorld::Nothing, /*boot=*/true);
    window_->show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window_.get(), &activate);
    QApplication::processEvents();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->isMinimized());

    window_->RestoreFromTray();
    // With no notification area, a window manager minimise leaves the window visible.
    window_->setWindowState(Qt::WindowMinimized);  // the window manager's minimise
    QApplication::processEvents();
    EXPECT_TRUE(window_->isVisible());
    window_->RestoreFromTray();
    // The close button's hide becomes a minimise as well.
    host_.HideToTray();  // the close button
    QApplication::processEvents();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->isMinimized());
}

TEST_F(PanelWindow, WithNoLanguageChosenTheLocalesPackIsTaken) {
    // With LC_ALL unset, LC_MESSAGES comes before LANG, as the Austrian case shows.
    const test::ScopedEnvironment all("LC_ALL", nullptr);
    const struct {
        const char* Messages;
        const char* Lang;
        const char* Stored;
        std::u16string Taken;
    } cases[] = {
        {nullptr, "de_DE.UTF-8", "English", u"English"},  // a choice made stays
        {nullptr, "de_DE.UTF-8", "", u"German"},
        {"de_AT.UTF-8", "en_US.UTF-8", "", u"German"},
        {nullptr, "fr_FR.UTF-8", "", u""},  // no French pack: the default one
        {nullptr, "C.UTF-8", "", u""},
    };
    const std::filesystem::path choice = home_ / "Vocatra" / "AudioConfig.cfg";
    std::filesystem::create_directories(choice.parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lang);
        const test::ScopedEnvironment messages("LC_MESSAGES", c.Messages);
        const test::ScopedEnvironment lang("LANG", c.Lang);
        // Each case writes the stored choice fresh before starting; an empty value means no choice
        // was made.
        test::WriteBytes(choice, std::string("[Language]\nDefaultLanguage=") + c.Stored +
                                     "\n[Skin]\nDefaultSkin=\n");
        Start(DeviceWorld::Nothing);
        EXPECT_EQ(form_->Window().LanguageName(), c.Taken);
        // The window and form go before the next Start builds new ones; Start replaces the
        // assembly itself.
        window_.reset();
        form_.reset();
    }
    // After the last start the file still holds an empty language, so a locale pick was not saved
    // as a choice.
    EXPECT_TRUE(test::ReadBytes(choice).find("DefaultLanguage=\n") != std::string::npos)
        << "the locale's pick was stored as a choice";
}

TEST_F(PanelWindow, TheBeeBoxOfTheVirtualPageStartsTheTestAndItsTimerMovesTheBee) {
    Start(DeviceWorld::Demo);
    const auto beeBox = [this] {
        return window_->findChild<QCheckBox*>(QStringLiteral("BeeCheckBox"));
    };
    // The box may not exist yet off the Virtual page, or exist hidden.
    EXPECT_TRUE(beeBox() == nullptr || !beeBox()->isVisibleTo(window_.get()))
        << "shown off its page";
    const Control& tab = form_->Window().Form().Get("PageVirtual7p1Label");
    const QPoint at(tab.Left + tab.Width / 2, tab.Top + tab.Height / 2);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCheckBox* box = beeBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisibleTo(window_.get()));

    box->click();
    // The first click starts the tone and shows the bee; the loop then waits up to 5 s for the bee
    // to move.
    EXPECT_TRUE(form_->Tone().Running());
    const Control& bee = form_->Window().Form().Get("BeeImage");
    EXPECT_TRUE(bee.Visible);
    const std::int32_t top = bee.Top;
    QElapsedTimer waited;
    waited.start();
    while (bee.Top == top && waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_NE(bee.Top, top) << "the bee's timer did not run";
    // The second click stops the tone and hides the bee.
    box->click();
    EXPECT_FALSE(form_->Tone().Running());
    EXPECT_FALSE(bee.Visible);
}

// Runs the window's events until `done`, at most 10 s.
bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return done();
}

// A private PulseAudio daemon carries the chip source at 63 %; a square wave played to its null
// sink feeds that source through the null sink's monitor.
TEST_F(PanelWindow, TheDemoTakesATestSourceOfItsChipAndTheMicPageFollowsIt) {
    test::TempFolder sound;
    test::PulseDaemon daemon(sound.path());
    ASSERT_TRUE(daemon.Ready()) << daemon.Problem();
    AddDemoChipSource(daemon);
    std::string square;
    // Runs of 40 bytes at two levels make an 80-sample period, 100 Hz at 8000 Hz; the loop stops
    // once 240000 bytes, 30 s, are reached.
    while (square.size() < 8000 * 30) {
        square += std::string(40, '\xc0') + std::string(40, '\x40');
    }
    test::WriteBytes(sound / "square.raw", square);
    test::ProgramRun player(sound.path(), "pacat", "/usr/bin/pacat",
                            {"--playback", "--raw", "--format=u8", "--rate=8000", "--channels=1",
                             "--device=null", (sound / "square.raw").string()});

    Start(DeviceWorld::Demo);
    const Control& value = form_->Window().Form().Get("MicValueLabel");
    // The Mic value label must take the source's 63 % once the demo finds its chip.
    EXPECT_TRUE(RunUntil([&] { return value.Caption == u"63"; }));

    const Control& tab = form_->Window().Form().Get("PageMicLabel");
    const QPoint at(tab.Left + tab.Width / 2, tab.Top + tab.Height / 2);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    const Control& level = form_->Window().Form().Get("MicProgressImage");
    // The level meter moves only after the Mic page is opened and the played sound reaches the
    // source.
    EXPECT_TRUE(RunUntil([&] { return level.Width > 0; })) << "the meter did not move";
    daemon.Pactl({"set-source-volume", "chipmic", "30%"});  // another program's change
    EXPECT_TRUE(RunUntil([&] { return value.Caption == u"30"; }));

    const Control& muteImage = form_->Window().Form().Get("MicMuteImage");
    const QPoint mute(muteImage.Left + muteImage.Width / 2, muteImage.Top + muteImage.Height / 2);
    // A click on the mute image must mute the source as the daemon reports it.
    Mouse(QEvent::MouseButtonPress, mute, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, mute, Qt::NoButton);
    EXPECT_TRUE(RunUntil([&] {
        return daemon.Pactl({"get-source-mute", "chipmic"}).find("yes") != std::string::npos;
    }));
}

// The Save dialog's box marks the saved profile for the headset plugged in.
TEST_F(PanelWindow, TheSaveDialogsBoxMarksTheProfileForTheHeadset) {
    Start(DeviceWorld::Demo);
    window_->show();
    const std::filesystem::path file = home_ / "Games.ini";
    QString label;
    // The Save dialog is modal, so its box is checked and the file picked from a queued call
    // inside its loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("ForHeadset"));
        ASSERT_NE(box, nullptr);
        label = box->text();
        box->setChecked(true);
        dialog->selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog*>(dialog)->accept();  // as its Save button does
    });
    // Menu1Image is the Save control; clicking it opens the file dialog.
    Click("Menu1Image");
    EXPECT_EQ(label, QStringLiteral("Load for this headset"));
    ASSERT_TRUE(std::filesystem::exists(file));
    std::filesystem::path marks;
    // The marks file is searched for anywhere under the private home.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
        if (entry.path().filename() == "HeadsetProfiles.ini") {
            marks = entry.path();
        }
    }
    // The mark pairs the demo chip's IDs, in capitals, with the saved file's full path.
    EXPECT_NE(test::ReadBytes(marks).find("D5F2:9001=" + file.string()), std::string::npos)
        << marks;
}

}  // namespace
}  // namespace vocatra
