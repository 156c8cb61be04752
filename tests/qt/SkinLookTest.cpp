#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>

#include "PanelWindowFixture.h"
#include "common/Text.h"

namespace vocatra {
namespace {

// One shipped skin and language on a screen that picks a set of the packs.
struct PackCase {
    const char* Name;
    std::u16string_view Skin;
    std::size_t SkinIndex;
    std::size_t LanguageIndex;
    SkinnedWindow::Screen Screen;
    QString Bee;  // the test tone box's caption in the language
};

void PrintTo(const PackCase& row, std::ostream* out) {
    *out << row.Name;
}

class ShippedLook : public PanelWindow, public ::testing::WithParamInterface<PackCase> {
  protected:
    void SetUp() override {
        Start(DeviceWorld::Demo, false, nullptr, {}, GetParam().Screen);
        ASSERT_TRUE(form_->SkinMenuClick(GetParam().SkinIndex));
        ASSERT_EQ(form_->Window().SkinName(), GetParam().Skin);
        ASSERT_TRUE(form_->LanguageMenuClick(GetParam().LanguageIndex));
    }

    void ShowPage(std::int32_t page) {
        ASSERT_TRUE(form_->SelectPage(page));
        window_->Refresh();
    }

    // The window's pixels over a control without the captions, which differ anyway, brought
    // to one size so that controls compare.
    QImage Look(std::string_view name) {
        FormModel& form = form_->Window().Form();
        std::vector<Control*> captions;
        for (Control& control : form.MutableControls()) {
            if (control.Kind == ControlKind::Label && control.Visible) {
                control.Visible = false;
                captions.push_back(&control);
            }
        }
        const QImage window = window_->Render();
        for (Control* caption : captions) {
            caption->Visible = true;
        }
        const Control& c = form.Get(name);
        return window.copy(c.Left, c.Top, c.Width, c.Height)
            .scaled(96, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    }

    // The look of a control while the pointer holds it down.
    QImage Held(std::string_view name) {
        const Control& c = form_->Window().Form().Get(name);
        const QPoint at(c.Left + c.Width / 2, c.Top + c.Height / 2);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        QImage look = Look(name);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        return look;
    }
};

// The mean difference of two pictures of one size, 0 to 255 per channel.
double Difference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// A difference an eye tells at a glance; the same picture differs by less than 1.
constexpr double kApart = 12;

struct SwitchCase {
    std::int32_t Page;
    std::string_view Picture;
};

// One of each kind of switch picture (the 3D switch and the mute switch share theirs with the
// equalizer's and the boost's).
constexpr SwitchCase kSwitches[] = {
    {1, "EQEQENImage"},
    {2, "EffectButtonTheaterImage"},
    {3, "MicMuteImage"},
    {4, "VirtualEnableImage"},
};

TEST_P(ShippedLook, SwitchesLookOnOrOffAndNeitherLikeAPushButton) {
    ShowPage(1);
    const QImage reset = Look("EQResetImage");
    for (const SwitchCase& row : kSwitches) {
        SCOPED_TRACE(std::string(row.Picture));
        ShowPage(row.Page);
        const QImage off = Look(row.Picture);
        Click(row.Picture);
        const QImage on = Look(row.Picture);
        EXPECT_GT(Difference(on, off), kApart);
        EXPECT_GT(Difference(off, reset), kApart);
        EXPECT_GT(Difference(on, reset), kApart);
    }
}

// At rest it looks like a push button at rest, held in like one held in, and a click leaves it
// as it was.
TEST_P(ShippedLook, TheLedButtonIsAPushButtonLitOnlyWhileHeld) {
    const QImage resetUp = Look("EQResetImage");
    const QImage resetDown = Held("EQResetImage");
    const QImage rest = Look("LEDImage");
    const QImage held = Held("LEDImage");
    EXPECT_GT(Difference(held, rest), kApart);
    EXPECT_LT(Difference(rest, resetUp), Difference(rest, resetDown));
    EXPECT_LT(Difference(held, resetDown), Difference(held, resetUp));
    EXPECT_LT(Difference(Look("LEDImage"), rest), 1);
}

TEST_P(ShippedLook, TheBeeBoxSitsOnThePageInItsColoursAndLanguage) {
    ShowPage(4);
    const auto* box = window_->findChild<QCheckBox*>(QStringLiteral("BeeCheckBox"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisibleTo(window_.get()));
    EXPECT_EQ(box->text(), GetParam().Bee);

    const Control& well = form_->Window().Form().Get("Back_Virtual7p1Image");
    EXPECT_TRUE(QRect(well.Left, well.Top, well.Width, well.Height).contains(box->geometry()))
        << "the box is not on its plate in the page's button column";
    const QImage window = window_->Render();
    const int middle = box->geometry().center().y();
    // Past the caption the box shows the skin's plate it stands on.
    const QColor inside = window.pixelColor(box->geometry().right() - 2, middle);
    const QColor plate = window.pixelColor(box->geometry().left() - 3, middle);
    EXPECT_EQ(inside, plate);
    EXPECT_LT(inside.lightness(), 100) << "a light box on the caption plates' light text";
    EXPECT_EQ(box->palette().color(QPalette::Base), plate);
    EXPECT_GT(box->palette().color(QPalette::WindowText).lightness(), plate.lightness() + 120);
}

INSTANTIATE_TEST_SUITE_P(
    Packs, ShippedLook,
    ::testing::Values(
        PackCase{"DarkEnglishSmall", u"Studio Dark", 0, 0, {800, 600, 96}, QStringLiteral("Bee")},
        PackCase{
            "LightGermanLarge", u"Studio Light", 1, 1, {2560, 1440, 96}, QStringLiteral("Biene")}),
    [](const ::testing::TestParamInfo<PackCase>& row) { return std::string(row.param.Name); });

}  // namespace
}  // namespace vocatra
