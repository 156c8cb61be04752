#pragma once

#include <QPainter>

#include "ui/FormModel.h"

namespace vocatra {

class RenderedTextStore;

// The Qt colour of a colour in the window toolkit's 0x00BBGGRR encoding.
QColor ToQColor(Colour colour);

// Paints every visible control of a form that lies on the window, bottom first: pictures
// stretched or at their natural size, labels, separators and swatches. Child windows (the
// check boxes) paint themselves.
// Paints the form's visible controls; with an area, only those that reach into it. With a
// store, captions are drawn through it.
void PaintForm(QPainter& painter, const FormModel& form, const QRect& area = QRect(),
               RenderedTextStore* texts = nullptr);

}  // namespace vocatra
