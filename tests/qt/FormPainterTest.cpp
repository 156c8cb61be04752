/*
 * Checks that PaintForm draws a FormModel's controls onto a QPainter, by painting onto a black
 * canvas and reading single pixels back. The first test places one control of each kind and checks
 * each one's pixels: pictures at their natural size, stretched or colour-keyed, an opaque
 * right-aligned label, a bevel separator and a shape swatch. A hidden control is laid over all of
 * them and must not show. The second test finds every level.png shipped under the skins, turns a
 * quiet and a full-scale square wave into a bar width through CaptureLevel and LevelBarWidth, and
 * checks the colour at the lit end of the bar.
 */
#include "qt/FormPainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "features/CaptureLevel.h"
#include "qt/QtPictureLoader.h"

namespace vocatra {
namespace {

// A 20 by 10 picture with the corner colour at (0, 9), which sets the key when bitmap is true, and
// again at (1, 1), so the key's effect can be read away from the corner.
PicturePtr Picture(QColor colour, QColor corner, bool bitmap) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(0, 9, corner);  // the bottom-left pixel keys a bitmap
    image.setPixelColor(1, 1, corner);
    return std::make_shared<QtPicture>(image, bitmap);
}

// Builds a control of the given kind and name at the given rectangle, with every other field left
// at its default.
Control At(ControlKind kind, std::string name, int left, int top, int width, int height) {
    Control control;
    control.Kind = kind;
    control.Name = std::move(name);
    control.Left = left;
    control.Top = top;
    control.Width = width;
    control.Height = height;
    return control;
}

TEST(FormPainter, PaintsPicturesLabelsSeparatorsAndSwatchesInOrder) {
    std::vector<Control> controls;
    Control natural = At(ControlKind::Picture, "Natural", 0, 0, 40, 40);
    natural.Image = Picture(Qt::red, Qt::blue, false);
    controls.push_back(natural);
    Control stretched = At(ControlKind::Picture, "Stretched", 50, 0, 40, 40);
    stretched.Stretch = true;
    stretched.Image = natural.Image;
    controls.push_back(stretched);
    Control keyed = At(ControlKind::Picture, "Keyed", 100, 0, 20, 10);
    keyed.Transparent = true;
    keyed.Image = Picture(Qt::red, Qt::blue, true);
    controls.push_back(keyed);
    Control label = At(ControlKind::Label, "Label", 0, 50, 60, 20);
    label.Opaque = true;
    label.BackgroundColour = RgbColour(0, 0, 255);
    label.Caption = u"Hi";
    label.FontColour = RgbColour(255, 255, 255);
    label.Font = LabelFont{u"DejaVu Sans", 12, true};
    label.Alignment = TextAlignment::Right;
    controls.push_back(label);
    controls.push_back(At(ControlKind::Bevel, "Separator", 70, 50, 8, 17));
    Control swatch = At(ControlKind::Shape, "Swatch", 90, 50, 20, 20);
    swatch.BackgroundColour = RgbColour(0, 255, 0);
    controls.push_back(swatch);
    // Added last and covering the whole form: if it were drawn, it would cover every pixel checked
    // below.
    Control hidden = At(ControlKind::Shape, "Hidden", 0, 0, 200, 200);
    hidden.Visible = false;
    controls.push_back(hidden);
    const FormModel form(200, 100, std::move(controls));

    // Filled black first, so any pixel that nothing paints reads black.
    QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    PaintForm(painter, form);
    painter.end();

    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::red));
    // The picture is 20 wide inside a 40-wide control, so without Stretch it stops at x = 20.
    EXPECT_EQ(canvas.pixelColor(30, 5), QColor(Qt::black));   // beyond the natural size
    // The stretched control spans x 50 to 89 and y 0 to 39; (85, 30) is red only if the 20 by 10
    // picture was scaled to fill it.
    EXPECT_EQ(canvas.pixelColor(85, 30), QColor(Qt::red));    // stretched to the control
    // The keyed picture starts at x = 100, so (101, 1) is its (1, 1) pixel, which has the key
    // colour blue and must leave the black showing.
    EXPECT_EQ(canvas.pixelColor(101, 1), QColor(Qt::black));  // the key colour is not drawn
    EXPECT_EQ(canvas.pixelColor(110, 5), QColor(Qt::red));
    // Inside the label (x 0 to 59, y 50 to 69) but away from its text.
    EXPECT_EQ(canvas.pixelColor(2, 68), QColor(Qt::blue));  // the opaque label's background
    // Right-aligned text: light pixels in the label's right half only.
    int left = 0;
    int right = 0;
    for (int x = 0; x < 60; ++x) {
        for (int y = 50; y < 70; ++y) {
            const bool light = canvas.pixelColor(x, y).lightness() > 200;
            (x < 30 ? left : right) += light ? 1 : 0;
        }
    }
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 10);
    // The bevel starts at x = 70 and is 8 wide, so it spans x 70 to 77: grey is expected at 76,
    // white at 77, and black at 72.
    EXPECT_EQ(canvas.pixelColor(76, 55), QColor(160, 160, 160));
    EXPECT_EQ(canvas.pixelColor(77, 55), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(72, 55), QColor(Qt::black));
    // Inside the swatch, which spans x 90 to 109 and y 50 to 69.
    EXPECT_EQ(canvas.pixelColor(100, 60), QColor(Qt::green));
    // The swatch's left column at x = 90 is expected black, not green like its inside.
    EXPECT_EQ(canvas.pixelColor(90, 55), QColor(Qt::black));
}

// The shipped level bars light as much of their gradient as the sound reaches: a quiet square
// wave ends green, a full-scale one red; across every shipped skin and pack set.
TEST(FormPainter, TheLevelBarsColourSaysHowLoud) {
    struct Case {
        double Dbfs;
        bool Green;  // else red
    };
    // Two levels in dBFS: -40 must leave the bar green at its end, 0 must reach the red.
    const Case cases[] = {{-40, true}, {0, false}};
    // VOCATRA_TEST_PROGRAM_DIR/Skin is searched at every depth for each level.png.
    const std::filesystem::path skins = std::filesystem::path(VOCATRA_TEST_PROGRAM_DIR) / "Skin";
    int bars = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(skins)) {
        if (entry.path().filename() != "level.png") {
            continue;
        }
        ++bars;
        // A loader without a store folder.
        QtPictureLoader loader;
        const auto picture = loader.Load(entry.path());
        ASSERT_TRUE(picture) << entry.path();
        const int length = int((*picture)->Width());
        for (const Case& c : cases) {
            // Half the wave's peak-to-peak size: 128 × 10^(dBFS / 20), rounded. At -40 dBFS this
            // is 128 × 0.01 = 1.28, so 1; at 0 dBFS it is 128.
            const int swing = int(std::lround(128 * std::pow(10.0, c.Dbfs / 20)));
            std::string block;
            // 200 pairs of bytes, low then high around 128, clamped to 0..255. At -40 dBFS the
            // bytes are 127 and 129; at 0 dBFS, 0 and 255 (256 is clamped).
            for (int i = 0; i < 200; ++i) {
                block += {char(std::max(128 - swing, 0)), char(std::min(128 + swing, 255))};
            }
            // Width starts at 0 and is set from the measured level below.
            Control bar =
                At(ControlKind::Picture, "MicProgressImage", 0, 0, 0, int((*picture)->Height()));
            bar.Stretch = bar.Transparent = true;
            bar.Image = *picture;
            bar.FullWidth = length;
            // Bar width from the level of the block, measured against the picture's full length.
            bar.Width = LevelBarWidth(CaptureLevel(block, length), length, 0);
            // At least 4 pixels, so the sample at Width - 4 lies inside the bar.
            ASSERT_GT(bar.Width, 3);
            const FormModel form(length, bar.Height, {bar});
            QImage canvas(length, bar.Height, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::black);
            QPainter painter(&canvas);
            PaintForm(painter, form);
            painter.end();
            // Sampled four pixels before the lit end, at mid-height.
            const QColor lit = canvas.pixelColor(bar.Width - 4, bar.Height / 2);
            // Green has to beat red by more than 60 for the quiet case, and red has to beat green
            // by more than 60 for the loud one.
            EXPECT_EQ(lit.green() > lit.red() + 60, c.Green)
                << entry.path() << " at " << c.Dbfs << " dBFS: " << lit.name().toStdString();
            EXPECT_EQ(lit.red() > lit.green() + 60, !c.Green)
                << entry.path() << " at " << c.Dbfs << " dBFS: " << lit.name().toStdString();
            // Past the lit end the canvas stays black, when that column still lies inside the
            // canvas.
            if (bar.Width + 1 < length) {
                EXPECT_EQ(canvas.pixelColor(bar.Width + 1, bar.Height / 2), QColor(Qt::black));
            }
        }
    }
    // At least two bars have to be found, so the loop can't pass by testing nothing.
    EXPECT_GE(bars, 2);
}

}  // namespace
}  // namespace vocatra
