#include <gtest/gtest.h>

#include <QTimer>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>

#include "common/Diagnostics.h"
#include "common/Text.h"
#include "qt/QtPictureLoader.h"
#include "qt/QtTextMeasurer.h"
#include "qt/Simplemodeform.h"
#include "qt/VocatraAboutForm.h"
#include "qt/WebAddress.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

constexpr auto kProjectAddress = "https://example.org/vocatra/";

// Takes the addresses that would go to the browser.
class Browser : public QObject {
    Q_OBJECT
  public:
    Browser() {
        for (const char* scheme : {"http", "https", "file", "mailto"}) {
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
        }
    }
    ~Browser() override {
        for (const char* scheme : {"http", "https", "file", "mailto"}) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
    }

    QStringList Opened;

  public slots:
    void open(const QUrl& url) { Opened.append(url.toString()); }
};

QString Text(const QDialog& dialog, const char* label) {
    return dialog.findChild<QLabel*>(QLatin1String(label))->text();
}

void Click(QWidget& widget) {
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
    AboutForm() {
        LoadAppConfig(config_, Utf8ToUtf16(VOCATRA_TEST_PROGRAM_DIR "vocatra"), kConfigFileName);
        const Status status = window_.StartUp({800, 600, 96}, DeviceState::Active);
        EXPECT_TRUE(status) << Utf16ToUtf8(status ? u"" : status.error().message);
    }

    AppConfig config_;
    QtPictureLoader loader_;
    QtTextMeasurer measurer_;
    test::TempFolder choice_;
    SkinnedWindow window_{config_, loader_, measurer_, choice_.path()};
    VocatraAboutForm about_{window_, nullptr};
};

TEST_F(AboutForm, ShowsTheCurrentLanguagesTextsAndTheSkinsLogoAtEachOpening) {
    ASSERT_TRUE(about_.Compose());
    EXPECT_EQ(about_.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(Text(about_, "AboutLabel"),
              QStringLiteral("Vocatra, the control panel for USB audio headsets."));
    EXPECT_EQ(Text(about_, "WebLabel"), QLatin1String(kProjectAddress));
    const auto* logo = about_.findChild<QLabel*>(QStringLiteral("LOGOVXImage"));
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_EQ(logo->geometry(), QRect(20, 20, 49, 49));

    const auto& languages = window_.LanguageMenu().Items;
    const auto german = std::find_if(languages.begin(), languages.end(),
                                     [](const auto& item) { return item.Caption == u"Deutsch"; });
    ASSERT_NE(german, languages.end());
    ASSERT_TRUE(window_.LanguageMenuClick(std::size_t(german - languages.begin())));
    EXPECT_EQ(about_.windowTitle(), QStringLiteral("About"));  // until it opens again
    ASSERT_TRUE(about_.Compose());
    EXPECT_EQ(about_.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(Text(about_, "AboutLabel"),
              QStringLiteral("Vocatra, das Bedienfeld für USB-Audio-Headsets."));
}

TEST_F(AboutForm, TheDialogIsCentredOnTheMainWindow) {
    QWidget main;
    main.setGeometry(200, 150, 700, 500);
    main.show();
    VocatraAboutForm about(window_, &main);
    QPoint centre;
    QTimer::singleShot(0, [&] {
        centre = about.geometry().center();
        about.reject();
    });
    about.ShowAbout();
    EXPECT_EQ(centre, main.geometry().center());
}

TEST_F(AboutForm, AClickOnTheWebLabelOpensItsAddressInTheBrowser) {
    Browser browser;
    ASSERT_TRUE(about_.Compose());
    Click(*about_.findChild<QLabel*>(QStringLiteral("WebLabel")));
    EXPECT_EQ(browser.Opened, QStringList{QLatin1String(kProjectAddress)});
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
        DiagnosticCapture lines;
        OpenWebAddress(QString::fromLatin1(c.Text));
        EXPECT_EQ(browser.Opened.size(), c.Opened ? 1 : 0);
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
    EXPECT_EQ(lines.lines(), std::vector<std::u16string>{u"==> TSimpleForm::TSimpleForm\n"});
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace vocatra

#include "SecondaryDialogsTest.moc"
