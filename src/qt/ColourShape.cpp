/*
 * Draws a swatch: a border colour fills the whole widget, and the fill colour is drawn inset by
 * one pixel, or by two when the swatch is chosen. Show stores both and repaints, and a left press
 * calls the callback given at construction.
 */
#include "qt/ColourShape.h"

#include <QMouseEvent>
#include <QPainter>

#include "qt/FormPainter.h"

namespace vocatra {
namespace {

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

}  // namespace

ColourShape::ColourShape(QWidget* parent, std::function<void()> pressed)
    : QWidget(parent), pressed_(std::move(pressed)) {}

void ColourShape::Show(Colour fill, bool chosen) {
    fill_ = fill;
    chosen_ = chosen;
    update();
}

void ColourShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int pen = chosen_ ? 2 : 1;
    painter.fillRect(rect(), chosen_ ? kSkyBlue : QColor(Qt::black));
    painter.fillRect(rect().adjusted(pen, pen, -pen, -pen), ToQColor(fill_));
}

void ColourShape::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_();
    }
}

}  // namespace vocatra
