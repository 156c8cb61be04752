#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "Palette.h"

namespace skingen {

// Every picture is drawn in the units of the 819 x 513 design and scaled for its set.
using Draw = std::function<void(QPainter&, const QRectF&)>;

QImage Render(double width, double height, double scale, const Draw& draw);

enum class Look { Released, Pressed, On };

void Button(QPainter& p, const QRectF& r, const Palette& c, Look look, double radius = 6);
// A picture card: a gradient from the top-left corner, rounded, with a thin edge.
void Card(QPainter& p, const QRectF& r, const Palette& c, double radius);
void Plate(QPainter& p, const QRectF& r, const Palette& c, double radius = 6);
void Glyph(QPainter& p, const QPainterPath& path, const QColor& colour, double width);

// Pictures of the window.
void Body(QPainter& p, const QRectF& r, const Palette& c);
void PagePanel(QPainter& p, const QRectF& r, const Palette& c);
// A recessed area that groups controls on a page.
void Well(QPainter& p, const QRectF& r, const Palette& c);
void Hero(QPainter& p, const QRectF& r, const Palette& c, int page);
void RoomPicture(QPainter& p, const QRectF& r, const Palette& c, int room);
void Microphone(QPainter& p, const QRectF& r, const QColor& ink, const QColor& glow);
void SpeakerField(QPainter& p, const QRectF& r, const Palette& c);
void Speaker(QPainter& p, const QRectF& r, const Palette& c, bool centre, bool sub);
// The bee that circles the listener while the speaker field is tested.
void Bee(QPainter& p, const QRectF& r);
void Headset(QPainter& p, const QRectF& r, const QColor& ink);
void Logo(QPainter& p, const QRectF& r, const Palette& c);
void Knob(QPainter& p, const QRectF& r, const Palette& c);
void Track(QPainter& p, const QRectF& r, const Palette& c, bool lit);
// A two-state switch, flat where the push buttons are raised: a pill at its right end, the
// knob at the left of a dark track when off, at the right of a lit track when on.
void Switch(QPainter& p, const QRectF& r, const Palette& c, bool on);
// One choice of a group on the switches' plate: a lamp at its left, lit for the chosen one.
void Choice(QPainter& p, const QRectF& r, const Palette& c, bool chosen);
// A push button with a bulb that is lit while the button is held in.
void LampButton(QPainter& p, const QRectF& r, const Palette& c, bool held);

}  // namespace skingen
