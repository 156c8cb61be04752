#include "qt/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>

#include "common/Text.h"
#include "qt/QtPictureLoader.h"
#include "qt/QtTextMeasurer.h"
#include "qt/RenderedTextStore.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

bool IsAccent(QColor c) {
    return c.blue() > 150 && c.blue() > c.red() + 80;
}
bool IsLight(QColor c) {
    return c.red() > 170 && c.green() > 170 && c.blue() > 170;
}
bool IsDark(QColor c) {
    return c.red() < 80 && c.green() < 80 && c.blue() < 90;
}

// The shipped packs, drawn by the build beside the executable, on a screen without a set of
// its own; no choice stored, so the default skin and language of the set show.
class ShippedWindow : public ::testing::Test {
  protected:
    ShippedWindow() {
        LoadAppConfig(config, Utf8ToUtf16(VOCATRA_TEST_PROGRAM_DIR "vocatra"), kConfigFileName);
        const Status status = skinned.StartUp({800, 600, 96}, DeviceState::Absent);
        EXPECT_TRUE(status) << Utf16ToUtf8(status ? u"" : status.error().message);
    }

    QImage Render(int page) {
        EXPECT_TRUE(skinned.SelectPage(page));
        MainWindow window(skinned, QStringLiteral("Vocatra"));
        return window.Render();
    }
    // The demo's window, which adds its badge, with captions drawn through the store.
    QImage RenderDemo(int page, RenderedTextStore* texts) {
        EXPECT_TRUE(skinned.SelectPage(page));
        MainWindow window(skinned, QStringLiteral("Vocatra"), true);
        window.UseTextStore(texts);
        return window.Render();
    }

    AppConfig config;
    QtPictureLoader loader;
    QtTextMeasurer measurer;
    test::TempFolder choice;
    SkinnedWindow skinned{config, loader, measurer, choice.path()};
};

// Gathers the areas the window is asked to repaint.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QRegion& repainted) : repainted_(repainted) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            repainted_ += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

  private:
    QRegion& repainted_;
};

struct PageCase {
    int Page;
    QPoint Mark;  // a place that only this page paints this way
    bool (*Looks)(QColor);
    std::string_view Control;  // a control shown only on this page
};

const PageCase kPages[] = {
    {1, {480, 272}, IsLight, "EQ60HzSliderImage"},
    {2, {426, 152}, IsAccent, "EffectButtonNonImage"},
    {3, {690, 378}, IsLight, "MicSliderImage"},
    {4, {424, 262}, IsAccent, "VirtualCImage"},
};

TEST_F(ShippedWindow, PaintsEachPageWithItsTabControlsAndCaptions) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.Page);
        const QImage image = Render(c.Page);
        ASSERT_EQ(image.size(), QSize(819, 513));
        // The rounded outline leaves the corners out.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(409, 256)), 255);
        // The chosen tab carries the accent underline, the others none.
        for (int tab = 1; tab <= 4; ++tab) {
            const QColor underline = image.pixelColor(396 + 94 * (tab - 1) + 45, 94);
            EXPECT_EQ(IsAccent(underline), tab == c.Page) << "tab " << tab;
        }
        for (const PageCase& other : kPages) {
            const QColor mark = image.pixelColor(other.Mark);
            EXPECT_EQ(other.Looks(mark), other.Page == c.Page) << "mark of page " << other.Page;
            EXPECT_EQ(skinned.Form().Get(other.Control).Visible, other.Page == c.Page);
        }
        // The caption of the Save button is drawn in light text on the dark button.
        int light = 0;
        int dark = 0;
        for (int y = 455; y < 480; ++y) {
            for (int x = 50; x < 96; ++x) {
                light += IsLight(image.pixelColor(x, y)) ? 1 : 0;
                dark += IsDark(image.pixelColor(x, y)) ? 1 : 0;
            }
        }
        EXPECT_GT(light, 20);
        EXPECT_GT(dark, 300);
    }
}

// Captions taken from the store paint the very pixels the fonts paint, and a start whose
// captions are all in the store finds each of them there.
TEST_F(ShippedWindow, CaptionsFromTheStorePaintWhatTheFontsPaint) {
    const std::filesystem::path file = choice.path() / "captions";
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.Page);
        std::filesystem::remove(file);
        const QImage drawn = RenderDemo(c.Page, nullptr);
        {
            RenderedTextStore filling(file);
            EXPECT_EQ(RenderDemo(c.Page, &filling), drawn);
            filling.Save();
        }
        ASSERT_TRUE(std::filesystem::exists(file));
        RenderedTextStore kept(file);
        std::filesystem::remove(file);
        EXPECT_EQ(RenderDemo(c.Page, &kept), drawn);
        kept.Save();
        EXPECT_FALSE(std::filesystem::exists(file));  // nothing new to keep
    }
}

TEST_F(ShippedWindow, TakesItsSizeAndOutlineFromTheSkin) {
    MainWindow window(skinned, QStringLiteral("Vocatra"));
    EXPECT_EQ(window.size(), QSize(819, 513));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(14, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(818, 256)));
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.close());
}

// What a refresh repaints: the controls that changed where they show, and nothing for a control
// that changed while hidden (the band's value label follows every move of a drag, unseen).
TEST_F(ShippedWindow, ARefreshRepaintsOnlyWhatChangedWhereItShows) {
    ASSERT_TRUE(skinned.SelectPage(1));
    MainWindow window(skinned, QStringLiteral("Vocatra"));
    QRegion repainted;
    PaintWatch watch(repainted);
    window.installEventFilter(&watch);
    window.show();
    QApplication::processEvents();

    struct Case {
        std::string_view Name;
        bool Shows;
    };
    for (const Case c : {Case{"EQ60HzValueLabel", false}, Case{"EQS1Label", true}}) {
        SCOPED_TRACE(c.Name);
        Control& control = skinned.Form().Get(c.Name);
        ASSERT_EQ(control.Visible, c.Shows);
        control.Caption += u"!";
        repainted = QRegion();
        window.Refresh();
        QApplication::processEvents();
        const QRect box(control.Left, control.Top, control.Width, control.Height);
        EXPECT_EQ(repainted.intersects(box), c.Shows);
        EXPECT_EQ(repainted.isEmpty(), !c.Shows);
    }
}

}  // namespace
}  // namespace vocatra
