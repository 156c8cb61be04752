#include "qt/FormPainter.h"

#include <gtest/gtest.h>

#include "qt/QtPictureLoader.h"

namespace vocatra {
namespace {

PicturePtr Picture(QColor colour, QColor corner, bool bitmap) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(0, 9, corner);  // the bottom-left pixel keys a bitmap
    image.setPixelColor(1, 1, corner);
    return std::make_shared<QtPicture>(image, bitmap);
}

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
    Control hidden = At(ControlKind::Shape, "Hidden", 0, 0, 200, 200);
    hidden.Visible = false;
    controls.push_back(hidden);
    const FormModel form(200, 100, std::move(controls));

    QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    PaintForm(painter, form);
    painter.end();

    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(30, 5), QColor(Qt::black));   // beyond the natural size
    EXPECT_EQ(canvas.pixelColor(85, 30), QColor(Qt::red));    // stretched to the control
    EXPECT_EQ(canvas.pixelColor(101, 1), QColor(Qt::black));  // the key colour is not drawn
    EXPECT_EQ(canvas.pixelColor(110, 5), QColor(Qt::red));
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
    EXPECT_EQ(canvas.pixelColor(76, 55), QColor(160, 160, 160));
    EXPECT_EQ(canvas.pixelColor(77, 55), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(72, 55), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(100, 60), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(90, 55), QColor(Qt::black));
}

}  // namespace
}  // namespace vocatra
