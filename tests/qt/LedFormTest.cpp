/*
 * Tests the LED dialog, first as a bare TLEDForm and then as SecondaryDialogs opens it over a
 * program folder of the test's own. The bare-form tests apply a skin layout or drive the form's
 * controls, then read back the LedChoices the form keeps, which persist across closing and
 * reopening. The dialog tests go through ShowLedDialog, which blocks in a modal loop, so
 * OpenDialog queues its inspection on a zero-delay timer that runs inside that loop and then
 * closes the modal window. A test may rewrite the copied skin settings before opening to make the
 * dialog fail.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "OwnProgramFolder.h"
#include "WholeTexts.h"
#include "common/IniProfile.h"
#include "common/Text.h"
#include "qt/SecondaryDialogs.h"

namespace vocatra {
namespace {

// isVisibleTo asks whether the group would show while the form shows, so the answer depends only
// on the group's own hidden state and its parents inside the form.
bool Shown(const TLEDForm& form, const char* group) {
    return form.findChild<QGroupBox*>(QLatin1String(group))->isVisibleTo(&form);
}

// The position is relative to the control's parent widget, which the skin coordinates are compared
// against.
QPoint At(const TLEDForm& form, const char* control) {
    return form.findChild<QWidget*>(QLatin1String(control))->pos();
}

// The speed bar and colour shape of an effect stand beside its choice, where the skin put it.
TEST(LedForm, TheSkinHidesGroupsAndPlacesTheEffectChoicesWithTheirBarsAndShapes) {
    // Two groups are switched off and the Blinking choice at index 2 is moved to (40, 70); every
    // other layout field keeps its default.
    LedSkinLayout layout;
    layout.ColourSet = false;
    layout.MasterSlave = false;
    layout.Effects[2] = {40, 70};  // Blinking
    TLEDForm form;
    form.ApplySkinLayout(layout);
    form.show();
    // Choices().Shown tracks whether the dialog is open: set by show here and cleared by close at
    // the end.
    EXPECT_TRUE(form.Choices().Shown);
    EXPECT_FALSE(Shown(form, "GroupBoxColor"));
    EXPECT_TRUE(Shown(form, "GroupBoxBrightness"));
    EXPECT_TRUE(Shown(form, "GroupBoxLEDNumber"));
    EXPECT_FALSE(Shown(form, "GroupBoxMS"));
    EXPECT_EQ(At(form, "RadioButtonBlinking"), QPoint(40, 70));
    // The bar is expected on the choice's row, 96 pixels to its right (40 + 96 = 136), and the
    // colour shape further along at 400.
    EXPECT_EQ(At(form, "TrackBarBlinking"), QPoint(136, 70));
    EXPECT_EQ(At(form, "ShapeBlinkingColor"), QPoint(400, 70));
    form.close();
    EXPECT_FALSE(form.Choices().Shown);
}

// Only the effect last pressed takes a bar's value: the Rainbow bar moves to 90 while Blinking is
// pressed and keeps speed 1.
TEST(LedForm, ASpeedBarRecordsOnlyForThePressedEffectAndTheChoicesOutliveTheDialog) {
    TLEDForm form;
    form.show();
    auto* blinking = form.findChild<QRadioButton*>(QStringLiteral("RadioButtonBlinking"));
    auto* rainbowBar = form.findChild<QSlider*>(QStringLiteral("TrackBarRainbow"));
    auto* blinkingBar = form.findChild<QSlider*>(QStringLiteral("TrackBarBlinking"));
    // The pressed signal is raised directly rather than by a mouse click on the button.
    emit blinking->pressed();
    rainbowBar->setValue(90);
    blinkingBar->setValue(30);
    form.close();
    form.show();
    // A close and a new show in between prove the recorded speeds are held by the choices rather
    // than only by the sliders.
    EXPECT_EQ(form.Choices().Speed(LedChoices::kRainbow), 1);
    EXPECT_EQ(form.Choices().Speed(LedChoices::kBlinking), 30);
    EXPECT_EQ(blinkingBar->value(), 30);
    EXPECT_EQ(form.Choices().CurrentEffect, LedChoices::kOff);  // chosen again on opening
}

// Runs `inspect` on the modal window that the panel's dialog opening shows.
template <typename Inspect>
void OpenDialog(SecondaryDialogs& dialogs, Inspect inspect) {
    // ShowLedDialog does not return until its modal window closes, so the check is queued to run
    // inside that modal loop.
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed ASSERT here returns only from the lambda; inspected then stays false and the
        // check after ShowLedDialog fails as well.
        ASSERT_NE(modal, nullptr);
        inspect(*modal);
        inspected = true;
        // Closing the modal window ends the loop and lets ShowLedDialog return.
        modal->close();
    });
    dialogs.ShowLedDialog();
    EXPECT_TRUE(inspected);
    EXPECT_FALSE(dialogs.LedDialogShown());
}

// dialogs_ is declared after own_ and main_ because it is built from both, and members are
// initialised in declaration order.
class LedDialogTest : public testing::Test {
  protected:
    OwnProgramFolder own_;
    QWidget main_;
    SecondaryDialogs dialogs_{own_.Window(), main_};
};

TEST_F(LedDialogTest, TheShippedSkinShowsEveryGroupWhileThePointerIsLeftAlone) {
    OpenDialog(dialogs_, [&](QWidget& modal) {
        // With a readable skin the modal window is the LED form itself, not a message box.
        EXPECT_EQ(&modal, &dialogs_.Led());
        EXPECT_TRUE(dialogs_.LedDialogShown());
        for (const char* group :
             {"GroupBoxColor", "GroupBoxBrightness", "GroupBoxLEDNumber", "GroupBoxMS"}) {
            EXPECT_TRUE(Shown(dialogs_.Led(), group)) << group;
        }
        EXPECT_EQ(At(dialogs_.Led(), "RadioButtonSingleRandom"), QPoint(16, 228));
    });
}

// Brightness under the LED section is set to "on", which the skin loader cannot read as an
// integer.
TEST_F(LedDialogTest, ANonIntegerLedValueIsShownAsAnErrorAndTheDialogStaysClosed) {
    const std::filesystem::path setting =
        own_.Window().PictureSource().PathOf(kSkinSettingFileName);
    ASSERT_TRUE(WriteIniString(setting, u"LED", u"Brightness", u"on").ok());
    // The title is set on the main window so the check can show the error box takes that title.
    main_.setWindowTitle(QStringLiteral("Vocatra"));
    OpenDialog(dialogs_, [&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Vocatra"));
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("'on' is not a valid integer value")));
        EXPECT_TRUE(box->text().contains(QStringLiteral("\"Brightness\"")));
        // While the error box is up, the LED form has not been shown.
        EXPECT_FALSE(dialogs_.Led().isVisible());
    });
}

// Every shipped pack in every shipped set: the pack's texts, none of them cut.
TEST(LedDialog, EveryShippedPackNamesItsControlsWholeInEverySet) {
    // Four cases: two screen sizes crossed with two language packs, each with the title and two
    // captions expected.
    const struct {
        SkinnedWindow::Screen Screen;
        std::u16string Language;
        const char* Title;
        const char* MultiBreathe;
        const char* Close;
    } cases[] = {
        {{800, 600, 96}, u"English", "LED lighting", "Multi breathe", "Close"},
        {{800, 600, 96}, u"Deutsch", "LED-Beleuchtung", "Mehrfarbig atmen", "Schließen"},
        {{2560, 1440, 96}, u"English", "LED lighting", "Multi breathe", "Close"},
        {{2560, 1440, 96}, u"Deutsch", "LED-Beleuchtung", "Mehrfarbig atmen", "Schließen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Screen.Width) + " " + Utf16ToUtf8(c.Language));
        // A fresh program folder per case keeps one case's language choice from carrying into the
        // next.
        OwnProgramFolder own(c.Screen);
        own.ChooseLanguage(c.Language);
        QWidget main;
        SecondaryDialogs dialogs(own.Window(), main);
        OpenDialog(dialogs, [&](QWidget& modal) {
            EXPECT_EQ(modal.windowTitle(), QString::fromUtf8(c.Title));
            EXPECT_EQ(TextOf(*modal.findChild<QWidget*>(QStringLiteral("RadioButtonMultiBreathe"))),
                      QString::fromUtf8(c.MultiBreathe));
            EXPECT_EQ(TextOf(*modal.findChild<QWidget*>(QStringLiteral("ButtonClose"))),
                      QString::fromUtf8(c.Close));
            // This also checks every other text on the dialog fits its control.
            ExpectEveryTextShownWhole(modal);
        });
    }
}

}  // namespace
}  // namespace vocatra
