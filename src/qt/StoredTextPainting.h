#pragma once

#include <QByteArray>
#include <QPainter>
#include <functional>

namespace vocatra {

class RenderedTextStore;

// Paints text within a box, through the store when there is one: the pixels the box's visible
// part holds after `draw` are kept by `what` (all that decides the text's look) and the pixels
// beneath, and taken from the store when both come again, so that no font is needed. Painting
// on anything but an image the painter reaches pixel for pixel, or under a clip that is not
// one rectangle, always draws.
void PaintTextThroughStore(QPainter& painter, RenderedTextStore* store, const QRect& box,
                           const QByteArray& what, const std::function<void()>& draw);

}  // namespace vocatra
