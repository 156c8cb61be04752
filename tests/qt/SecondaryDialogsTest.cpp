/*
 * Drives the About dialog, the web address opener and the simple form through real Qt widgets.
 * Browser captures every address QDesktopServices would open. Click and findChild reach controls
 * by their object names. The AboutForm fixture builds a program folder and a dialog bound to its
 * window, so language changes made through that folder show on the next Compose. DiagnosticCapture
 * records the lines the code reports.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

#include "OwnProgramFolder.h"
#include "WholeTexts.h"
#include "common/Diagnostics.h"
#include "common/IniProfile.h"
#include "common/Text.h"
#include "qt/AboutDialog.h"
#include "qt/SimpleModeDialog.h"
#include "qt/WebAddress.h"

namespace vocatra {
namespace {

// Takes the addresses that would go to the browser.
class Browser : public QObject {
    Q_OBJECT
  public:
    Browser() {
        for (const char* scheme : {"http", "https", "file", "mailto"}) {
            // Routes openUrl for these schemes to the slot named "open" on this object, so no real
            // browser starts.
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
        }
    }
    ~Browser() override {
        for (const char* scheme : {"http", "https", "file", "mailto"}) {
            // Unregistering keeps a later openUrl from reaching this object after it is destroyed.
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
    }

    QStringList Opened;

  public slots:
    void open(const QUrl& url) { Opened.append(url.toString()); }
};

QString Text(const QDialog& dialog, const char* label) {
    // findChild yields null when no label has this name, so the label must exist.
    return dialog.findChild<QLabel*>(QLatin1String(label))->text();
}

void Click(QWidget& widget) {
    // Clicking the centre keeps the press and release inside the widget; sendEvent delivers both
    // at once, before Click returns.
    const QPointF centre = QRectF(widget.rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget.mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget.mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

class AboutForm : public testing::Test {
  protected:
    SkinnedWindow& Window() { return own_.Window(); }

    OwnProgramFolder own_;
    // Declared after own_ so the window it is given already exists.
    TAboutForm about_{Window(), nullptr};
};

TEST_F(AboutForm, ShowsTheCurrentLanguagesTextsTheVersionAndTheSkinsLogoAtEachOpening) {
    ASSERT_TRUE(about_.Compose());
    EXPECT_EQ(about_.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(Text(about_, "AboutLabel"),
              QStringLiteral("Vocatra, the control panel for USB audio headsets."));
    EXPECT_EQ(Text(about_, "VersionLabel"), QStringLiteral("Version " VOCATRA_VERSION));
    EXPECT_EQ(about_.findChild<QPushButton*>(QStringLiteral("ButtonClose"))->text(),
              QStringLiteral("Close"));
    const auto* logo = about_.findChild<QLabel*>(QStringLiteral("LOGOVXImage"));
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_EQ(logo->geometry(), QRect(20, 20, 49, 49));
    ExpectEveryTextShownWhole(about_);

    own_.ChooseLanguage(u"Deutsch");
    EXPECT_EQ(about_.windowTitle(), QStringLiteral("About"));  // until it opens again
    ASSERT_TRUE(about_.Compose());
    EXPECT_EQ(about_.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(Text(about_, "AboutLabel"),
              QStringLiteral("Vocatra, das Bedienfeld für USB-Audio-Headsets."));
    EXPECT_EQ(about_.findChild<QPushButton*>(QStringLiteral("ButtonClose"))->text(),
              QStringLiteral("Schließen"));
    ExpectEveryTextShownWhole(about_);
}

// The shipped packs carry the build's web address, and none when the build has none.
TEST_F(AboutForm, ShowsTheBuildsWebAddressOrNone) {
    ASSERT_TRUE(about_.Compose());
    const auto* web = about_.findChild<QLabel*>(QStringLiteral("WebLabel"));
    EXPECT_EQ(web->text(), QStringLiteral(VOCATRA_HOMEPAGE));
    // The label is shown only when the build's address is not empty.
    EXPECT_EQ(web->isVisibleTo(&about_), !QStringLiteral(VOCATRA_HOMEPAGE).isEmpty());
}

TEST_F(AboutForm, AClickOnTheWebLabelOpensItsAddressInTheBrowser) {
    const std::filesystem::path pack = own_.Program() / "Language" / "English" / "Language.ini";
    // The pack is changed on disk first; choosing the language afterwards makes Compose read the
    // new address.
    ASSERT_TRUE(WriteIniString(pack, u"About", u"LabelWeb", u"https://vocatra.test/").ok());
    own_.ChooseLanguage(u"English");
    // Created before the click so its handlers are registered when the label opens the address.
    Browser browser;
    ASSERT_TRUE(about_.Compose());
    Click(*about_.findChild<QLabel*>(QStringLiteral("WebLabel")));
    EXPECT_EQ(browser.Opened, QStringList{QStringLiteral("https://vocatra.test/")});
}

// Centred on the main window, and closed by its button or by Escape.
TEST_F(AboutForm, TheDialogIsCentredOnTheMainWindowAndClosedByItsButtonOrEscape) {
    QWidget main;
    main.setGeometry(200, 150, 700, 500);
    main.show();
    TAboutForm about(Window(), &main);
    const std::function<void()> closers[] = {
        [&about] { about.findChild<QPushButton*>(QStringLiteral("ButtonClose"))->click(); },
        [&about] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&about, &escape);
        },
    };
    for (const auto& close : closers) {
        QPoint centre;
        bool stillOpen = false;
        // A zero timer fires inside the event loop that ShowAbout runs while the dialog is open.
        // Position and visibility are recorded there, and reject ends a dialog that the closer
        // left open, so the test does not hang.
        QTimer::singleShot(0, [&] {
            centre = about.geometry().center();
            close();
            stillOpen = about.isVisible();
            if (stillOpen) {
                about.reject();
            }
        });
        about.ShowAbout();
        // With the main window at 200,150 and 700 x 500, the dialog's centre must be 550,400.
        EXPECT_EQ(centre, main.geometry().center());
        EXPECT_FALSE(stillOpen);
    }
}

// Only http and https addresses with a host reach the browser; anything else is reported.
TEST(WebAddress, OnlyHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* Text;
        bool Opened;
    };
    const Case cases[] = {
        {"https://example.org/vocatra/", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c", true},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.org", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"http://", false},
        {"example.org", false},
        {"", false},
    };
    Browser browser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        browser.Opened.clear();
        // Collects the lines reported during this case only, as it is created anew on each pass.
        DiagnosticCapture lines;
        OpenWebAddress(QString::fromLatin1(c.Text));
        EXPECT_EQ(browser.Opened.size(), c.Opened ? 1 : 0);
        // Each refused address reports exactly one line, and an opened one reports none.
        EXPECT_EQ(lines.lines().size(), c.Opened ? 0u : 1u);
        if (!c.Opened) {
            EXPECT_EQ(lines.lines()[0],
                      u"WebLabelClick: not a web address: " + Utf8ToUtf16(c.Text));
        }
    }
}

TEST(SimpleForm, ItsCaptionCarriesTheProgramVersion) {
    DiagnosticCapture lines;
    const TSimpleForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("SimpleForm (V" VOCATRA_VERSION ")"));
    // Building the form reports only its constructor's entry line, and it is not shown.
    EXPECT_EQ(lines.lines(), std::vector<std::u16string>{u"==> TSimpleForm::TSimpleForm\n"});
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace vocatra

#include "SecondaryDialogsTest.moc"
