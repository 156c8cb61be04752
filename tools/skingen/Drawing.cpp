/*
 * Paints the parts of a generated skin with QPainter. Render makes a transparent image at a given
 * scale and lets a callback draw in unscaled units; each other function paints one part in the
 * Palette's colours, and they build on one another: Body frames the window and lays the shared
 * PagePanel, Hero and RoomPicture draw on a Card, Hero's microphone page uses Microphone, Switch
 * and Choice share SwitchPlate, and LampButton draws on Button. Each sets the pen and brush it
 * needs and leaves them set; save and restore guard only the clips in Body and Bee.
 */
#include "Drawing.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "Layout.h"

namespace skingen {

// The image size is rounded, and the painter scales by the rounded size over the logical one so
// the drawing still fills it: width 100.3 at scale 2 gives 201 pixels and a factor of about 2.004.
QImage Render(double width, double height, double scale, const Draw& draw) {
    QImage image(qRound(width * scale), qRound(height * scale),
                 QImage::Format_ARGB32_Premultiplied);
    // Premultiplied ARGB filled transparent, so whatever the callback leaves unpainted stays
    // see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(image.width() / width, image.height() / height);
    draw(painter, QRectF(0, 0, width, height));
    return image;
}

// The look picks the fill gradient and edge colour. A pressed button sinks, losing its shadow and
// gaining a dark line inside its top; released and on buttons get a light highlight there,
// brighter when on.
void Button(QPainter& p, const QRectF& r, const Palette& c, Look look, double radius) {
    // Inset a unit on each side, which leaves room for the shadow one unit lower.
    const QRectF box = r.adjusted(1, 1, -1, -1);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    QColor edge = c.ButtonEdge;
    switch (look) {
        case Look::Released:
            fill.setColorAt(0, c.ButtonTop);
            fill.setColorAt(1, c.ButtonBottom);
            break;
        case Look::Pressed:
            fill.setColorAt(0, c.AccentDark.darker(125));
            fill.setColorAt(1, c.AccentDark);
            edge = c.AccentDark.darker(150);
            break;
        case Look::On:
            fill.setColorAt(0, c.Accent);
            fill.setColorAt(1, c.AccentDark);
            edge = c.AccentDark.darker(140);
            break;
    }
    // A soft drop shadow under raised buttons, none under pressed ones.
    if (look != Look::Pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRoundedRect(box.translated(0, 1), radius, radius);
    }
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    if (look == Look::Pressed) {
        p.setPen(QPen(QColor(0, 0, 0, 90), 1.5));
        // Both top lines stop a radius short of each side, which keeps them clear of the rounded
        // corners.
        p.drawLine(QPointF(box.left() + radius, box.top() + 1.5),
                   QPointF(box.right() - radius, box.top() + 1.5));
    } else {
        p.setPen(QPen(QColor(255, 255, 255, look == Look::On ? 90 : 38), 1));
        p.drawLine(QPointF(box.left() + radius, box.top() + 1),
                   QPointF(box.right() - radius, box.top() + 1));
    }
    // Buttons narrower than 120 units get no lamp, even when on.
    if (look == Look::On && box.width() >= 120) {
        // A small lamp at the left edge of a wide button marks a switch that is on.
        const QPointF lamp(box.left() + 9, box.center().y());
        // The glow fades from near-white at the lamp to transparent 5 units out.
        QRadialGradient glow(lamp, 5);
        glow.setColorAt(0, QColor(255, 255, 255, 240));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(lamp, 5, 5);
    }
}

void Plate(QPainter& p, const QRectF& r, const Palette& c, double radius) {
    p.setPen(QPen(c.PlateEdge, 1));
    p.setBrush(c.Plate);
    // The half-unit inset keeps the one-unit edge wholly inside r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void Glyph(QPainter& p, const QPainterPath& path, const QColor& colour, double width) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Fills the rounded body with a vertical gradient and strokes its outline last, so the edge lies
// over the header and panels. Apart from the header band and the hairline's ends, positions are
// fixed window coordinates, so they line up with the body only when r starts at the origin.
void Body(QPainter& p, const QRectF& r, const Palette& c) {
    QPainterPath outline;
    outline.addRoundedRect(r, 14, 14);
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, c.BodyTop);
    body.setColorAt(1, c.BodyBottom);
    p.fillPath(outline, body);
    p.save();
    // Clipped to the outline, so the square header band takes the body's rounded top corners;
    // restore drops the clip before the hairline.
    p.setClipPath(outline);
    // The header band with the name, and an accent hairline under it.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 56), c.Header);
    p.restore();
    p.setPen(QPen(c.Accent, 1.2));
    // Just under the 56-unit header, inset 16 from each side.
    p.drawLine(QPointF(r.left() + 16, 56.5), QPointF(r.right() - 16, 56.5));
    // The tab strip above the page panel and the plate of the preset line.
    p.setPen(Qt::NoPen);
    p.setBrush(c.Header);
    // Same x and width as the page panel below it, 392 to 803.
    p.drawRoundedRect(QRectF(392, 66, 411, 32), 8, 8);
    Plate(p, QRectF(16, 352, 360, 40), c, 8);
    Plate(p, QRectF(16, 404, 360, 30), c, 6);
    // The panel that every page shares; the pages add their own parts on it.
    PagePanel(p, QRectF(392, 104, 411, 393), c);
    p.setPen(QPen(c.PanelEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

void PagePanel(QPainter& p, const QRectF& r, const Palette& c) {
    p.setPen(QPen(c.PanelEdge, 1));
    p.setBrush(c.Panel);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void Well(QPainter& p, const QRectF& r, const Palette& c) {
    // Darker than the panel by dividing its value by 1.12, with the panel's edge and a 9-unit
    // radius.
    QColor fill = c.Panel.darker(112);
    p.setPen(QPen(c.PanelEdge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}

namespace {

// Samples 161 points across r. The sine envelope pins both ends to r's centre line, and the cosine
// term scales the wave from 1.0 at the left to 0.2 near t = 0.63: at t = 0.5 the envelope is 1 and
// the factor 0.6 + 0.4·cos 2.5 ≈ 0.28. y is subtracted because screen y grows downward.
QPainterPath Wave(const QRectF& r, double phase, double amplitude, int cycles) {
    QPainterPath path;
    const int steps = 160;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double x = r.left() + t * r.width();
        const double envelope = std::sin(t * M_PI);
        const double y = r.center().y() - amplitude * envelope *
                                              std::sin(phase + t * cycles * 2 * M_PI) *
                                              (0.6 + 0.4 * std::cos(t * 5.0));
        if (i == 0) {
            path.moveTo(x, y);
        } else {
            path.lineTo(x, y);
        }
    }
    return path;
}

// Lines every 24 units, starting 24 in and stopping 8 short of the edges, in the ink at alpha 40.
void Grid(QPainter& p, const QRectF& r, const QColor& ink) {
    QColor line = ink;
    line.setAlpha(40);
    p.setPen(QPen(line, 1));
    for (double x = r.left() + 24; x < r.right(); x += 24) {
        p.drawLine(QPointF(x, r.top() + 8), QPointF(x, r.bottom() - 8));
    }
    for (double y = r.top() + 24; y < r.bottom(); y += 24) {
        p.drawLine(QPointF(r.left() + 8, y), QPointF(r.right() - 8, y));
    }
}

// Takes the colour by value, so the caller's copy is left unchanged.
QColor Alpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

}  // namespace

void Card(QPainter& p, const QRectF& r, const Palette& c, double radius) {
    QLinearGradient card(r.topLeft(), r.bottomRight());
    card.setColorAt(0, c.HeroTop);
    card.setColorAt(1, c.HeroBottom);
    p.setPen(QPen(c.PanelEdge, 1));
    p.setBrush(card);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Any page outside 1 to 3, including 0, gets the ring of speakers.
void Hero(QPainter& p, const QRectF& r, const Palette& c, int page) {
    Card(p, r, c, 12);
    Grid(p, r, c.HeroInk);
    const QPointF centre = r.center();
    switch (page) {
        case 1:  // the window draws the equalizer's response over the grid
            break;
        case 2: {  // sound spreading in a room
            for (int i = 5; i >= 1; --i) {
                // Inner arcs are brighter: i = 1 has radius 22 and alpha 184, i = 5 has radius 110
                // and alpha 40.
                p.setPen(QPen(Alpha(c.HeroInk, 40 + 36 * (5 - i)), 2.5));
                p.setBrush(Qt::NoBrush);
                const double radius = 22.0 * i;
                // Qt arc angles count sixteenths of a degree. The left source's arcs span -60° to
                // 60° and open right; the right source's span 120° to 240° and open left; both
                // sources sit 90 units from the middle.
                p.drawArc(
                    QRectF(centre.x() - 90 - radius, centre.y() - radius, 2 * radius, 2 * radius),
                    -60 * 16, 120 * 16);
                p.drawArc(
                    QRectF(centre.x() + 90 - radius, centre.y() - radius, 2 * radius, 2 * radius),
                    120 * 16, 120 * 16);
            }
            QRadialGradient dot(centre, 26);
            dot.setColorAt(0, c.HeroInk);
            dot.setColorAt(1, Alpha(c.HeroInk, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(dot);
            p.drawEllipse(centre, 26, 26);
            break;
        }
        case 3: {  // a microphone and its level
            Microphone(p, QRectF(centre.x() - 50, r.top() + 34, 100, 170), c.HeroInk,
                       Alpha(c.Accent, 80));
            Glyph(p, Wave(QRectF(r.left() + 20, r.bottom() - 60, 100, 40), 0.4, 16, 4),
                  Alpha(c.HeroInk, 160), 2);
            Glyph(p, Wave(QRectF(r.right() - 120, r.bottom() - 60, 100, 40), 1.4, 16, 4),
                  Alpha(c.HeroInk, 160), 2);
            break;
        }
        default: {  // the listener in a ring of speakers
            // The speakers stand on the outer ring at 0.36 of the shorter side; the other rings
            // lie at its thirds.
            const double radius = std::min(r.width(), r.height()) * 0.36;
            for (int ring = 1; ring <= 3; ++ring) {
                p.setPen(QPen(Alpha(c.HeroInk, 50 + 30 * ring), 1.5));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(centre, radius * ring / 3, radius * ring / 3);
            }
            for (int i = 0; i < 8; ++i) {
                // Starting at π/2 puts the first speaker straight above the centre, and the rest
                // follow every 45°; y subtracts the sine because screen y grows downward.
                const double angle = M_PI / 2 + i * M_PI / 4;
                const QPointF at(centre.x() + radius * std::cos(angle),
                                 centre.y() - radius * std::sin(angle));
                p.setPen(QPen(c.HeroInk, 2));
                p.setBrush(c.HeroBottom);
                p.drawEllipse(at, 11, 11);
                p.setBrush(c.HeroInk);
                p.drawEllipse(at, 4, 4);
            }
            p.setBrush(c.HeroInk);
            p.setPen(Qt::NoPen);
            p.drawEllipse(centre, 14, 14);
            break;
        }
    }
}

void RoomPicture(QPainter& p, const QRectF& r, const Palette& c, int room) {
    Card(p, r, c, 10);
    const QColor ink = c.HeroInk;
    const QPointF centre = r.center();
    const double floor = r.bottom() - 60;
    // The floor line and the echo of the chosen room.
    p.setPen(QPen(Alpha(ink, 90), 1.5));
    p.drawLine(QPointF(r.left() + 20, floor), QPointF(r.right() - 20, floor));
    switch (room) {
        case 1: {  // no effect: a plain, dry wave
            Glyph(p, Wave(QRectF(r.left() + 24, centre.y() - 40, r.width() - 48, 60), 0, 26, 3),
                  ink, 3);
            break;
        }
        case 2: {  // theater: a screen over rows of seats
            p.setPen(QPen(ink, 2));
            p.setBrush(Alpha(ink, 60));
            p.drawRoundedRect(QRectF(r.left() + 30, r.top() + 36, r.width() - 60, 70), 4, 4);
            for (int row = 0; row < 3; ++row) {
                for (int seat = 0; seat < 6; ++seat) {
                    // Six seats share the width inside 30-unit margins, each inset 4 on both
                    // sides; lower rows are more opaque (alpha 90, 130, 170).
                    const double w = (r.width() - 60) / 6.0;
                    const QRectF chair(r.left() + 30 + seat * w + 4, floor - 70 + row * 24, w - 8,
                                       16);
                    p.setBrush(Alpha(ink, 90 + row * 40));
                    p.setPen(Qt::NoPen);
                    p.drawRoundedRect(chair, 4, 4);
                }
            }
            break;
        }
        case 3: {  // bathroom: tiles and a bath
            p.setPen(QPen(Alpha(ink, 70), 1));
            for (double x = r.left() + 20; x <= r.right() - 20; x += 22) {
                p.drawLine(QPointF(x, r.top() + 20), QPointF(x, floor));
            }
            for (double y = r.top() + 20; y <= floor; y += 22) {
                p.drawLine(QPointF(r.left() + 20, y), QPointF(r.right() - 20, y));
            }
            p.setPen(QPen(ink, 2.5));
            p.setBrush(c.HeroBottom);
            QPainterPath bath;
            bath.moveTo(r.left() + 40, floor - 50);
            bath.lineTo(r.right() - 40, floor - 50);
            // The two cubics round the bath's lower corners, each ending 40 units in from the
            // point it starts at.
            bath.cubicTo(r.right() - 40, floor, r.right() - 60, floor, r.right() - 80, floor);
            bath.lineTo(r.left() + 80, floor);
            bath.cubicTo(r.left() + 60, floor, r.left() + 40, floor, r.left() + 40, floor - 50);
            p.drawPath(bath);
            break;
        }
        case 4: {  // living room: a sofa under a lamp
            p.setPen(QPen(ink, 2.5));
            p.setBrush(Alpha(ink, 70));
            const QRectF sofa(r.left() + 34, floor - 70, r.width() - 68, 56);
            p.drawRoundedRect(sofa, 12, 12);
            p.drawRoundedRect(QRectF(sofa.left() - 10, sofa.top() + 14, 24, 48), 8, 8);
            p.drawRoundedRect(QRectF(sofa.right() - 14, sofa.top() + 14, 24, 48), 8, 8);
            p.drawLine(QPointF(centre.x(), r.top() + 20), QPointF(centre.x(), r.top() + 60));
            QPainterPath shade;
            shade.moveTo(centre.x() - 30, r.top() + 90);
            shade.lineTo(centre.x() - 16, r.top() + 60);
            shade.lineTo(centre.x() + 16, r.top() + 60);
            shade.lineTo(centre.x() + 30, r.top() + 90);
            shade.closeSubpath();
            p.drawPath(shade);
            break;
        }
        default: {  // stone gallery: a row of arches
            p.setPen(QPen(ink, 2.5));
            p.setBrush(Qt::NoBrush);
            const int arches = 3;
            // Three arches share the width inside 20-unit margins, each inset 8 on both sides.
            const double w = (r.width() - 40) / arches;
            for (int i = 0; i < arches; ++i) {
                const double left = r.left() + 20 + i * w + 8;
                QPainterPath arch;
                arch.moveTo(left, floor);
                arch.lineTo(left, r.top() + 90);
                // Sweeping -180° from 180° draws the rect's upper half, from its left middle at
                // top + 90 (where the straight side ends) over to its right middle, so the path
                // has no jump.
                arch.arcTo(QRectF(left, r.top() + 40, w - 16, 100), 180, -180);
                arch.lineTo(left + w - 16, floor);
                p.drawPath(arch);
            }
            break;
        }
    }
    // Echo rings: more of them the larger and harder the room.
    const int echoes = room == 1 ? 0 : room + 1;
    for (int i = 1; i <= echoes; ++i) {
        p.setPen(QPen(Alpha(c.Accent, 220 - i * 30), 2));
        p.setBrush(Qt::NoBrush);
        const double radius = 10.0 + i * 9;
        // Centred 40 units in from the right and 30 below the floor; each arc spans 100° to 170°,
        // above and left of that centre.
        p.drawArc(QRectF(r.right() - 40 - radius, floor + 30 - radius, 2 * radius, 2 * radius),
                  100 * 16, 70 * 16);
    }
}

// All sizes follow r: the capsule is the middle 40% of the width and the top 52% of the height,
// with the glow colour 6 units larger behind it, three grille lines at its quarter heights, a
// cradle curve from its middle, a stem, and a base line at the bottom.
void Microphone(QPainter& p, const QRectF& r, const QColor& ink, const QColor& glow) {
    const double w = r.width();
    const QRectF capsule(r.left() + w * 0.3, r.top(), w * 0.4, r.height() * 0.52);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRoundedRect(capsule.adjusted(-6, -6, 6, 6), w * 0.26, w * 0.26);
    p.setPen(QPen(ink, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(capsule, w * 0.2, w * 0.2);
    for (int i = 1; i <= 3; ++i) {
        const double y = capsule.top() + capsule.height() * i / 4.0;
        p.drawLine(QPointF(capsule.left() + 6, y), QPointF(capsule.right() - 6, y));
    }
    QPainterPath cradle;
    cradle.moveTo(r.left() + w * 0.18, capsule.center().y());
    cradle.cubicTo(r.left() + w * 0.18, capsule.bottom() + r.height() * 0.18, r.right() - w * 0.18,
                   capsule.bottom() + r.height() * 0.18, r.right() - w * 0.18,
                   capsule.center().y());
    Glyph(p, cradle, ink, 3);
    const double stemTop = capsule.bottom() + r.height() * 0.135;
    // The pen Glyph left set (ink, 3 wide, round caps) draws the stem and the base.
    p.drawLine(QPointF(r.center().x(), stemTop), QPointF(r.center().x(), r.bottom() - 6));
    p.drawLine(QPointF(r.left() + w * 0.28, r.bottom() - 4),
               QPointF(r.right() - w * 0.28, r.bottom() - 4));
}

// The radius comes from r's width alone, so r is taken as square; the floor is a radial gradient
// inside it.
void SpeakerField(QPainter& p, const QRectF& r, const Palette& c) {
    const QPointF centre = r.center();
    const double radius = r.width() / 2 - 2;
    QRadialGradient floor(centre, radius);
    floor.setColorAt(0, c.HeroTop);
    floor.setColorAt(1, c.HeroBottom);
    p.setPen(QPen(c.PanelEdge, 1.5));
    p.setBrush(floor);
    p.drawEllipse(centre, radius, radius);
    // Dashed rings at a quarter, a half and three quarters of the radius; the edge itself makes
    // the fourth.
    for (int ring = 1; ring <= 3; ++ring) {
        p.setPen(QPen(Alpha(c.HeroInk, 60), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius * ring / 4, radius * ring / 4);
    }
    for (int i = 0; i < 8; ++i) {
        // Eight faint spokes every 45°, starting at the right.
        const double angle = i * M_PI / 4;
        p.setPen(QPen(Alpha(c.HeroInk, 40), 1));
        p.drawLine(centre, QPointF(centre.x() + radius * std::cos(angle),
                                   centre.y() + radius * std::sin(angle)));
    }
    // The listener seen from above, facing up.
    p.setPen(QPen(c.HeroInk, 2));
    p.setBrush(Alpha(c.HeroInk, 70));
    p.drawEllipse(centre, 16, 18);
    p.setBrush(c.HeroInk);
    // Ears sit 17 units either side of the 16-by-18 head, and the nose points up, towards negative
    // y.
    p.drawEllipse(QPointF(centre.x() - 17, centre.y()), 4, 7);
    p.drawEllipse(QPointF(centre.x() + 17, centre.y()), 4, 7);
    QPainterPath nose;
    nose.moveTo(centre.x() - 5, centre.y() - 17);
    nose.lineTo(centre.x(), centre.y() - 25);
    nose.lineTo(centre.x() + 5, centre.y() - 17);
    Glyph(p, nose, c.HeroInk, 2);
}

// s scales the 28-unit design to the badge's width. centre gives one speaker a thick white edge;
// sub draws a grey badge with a ring and a dot instead of the cone and the sound arc.
void Speaker(QPainter& p, const QRectF& r, const Palette& c, bool centre, bool sub) {
    const QRectF badge = r.adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
    fill.setColorAt(0, sub ? c.ButtonTop : c.Accent);
    fill.setColorAt(1, sub ? c.ButtonBottom : c.AccentDark);
    p.setPen(QPen(centre ? QColor(255, 255, 255) : c.AccentDark.darker(140), centre ? 2 : 1));
    p.setBrush(fill);
    p.drawEllipse(badge);
    const QPointF m = badge.center();
    const double s = badge.width() / 28.0;
    if (sub) {
        p.setPen(QPen(c.Accent, 2 * s));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m, 7 * s, 7 * s);
        p.setBrush(c.Accent);
        p.drawEllipse(m, 2.5 * s, 2.5 * s);
        return;
    }
    QPainterPath cone;
    cone.moveTo(m.x() - 7 * s, m.y() - 3 * s);
    cone.lineTo(m.x() - 3 * s, m.y() - 3 * s);
    cone.lineTo(m.x() + 2 * s, m.y() - 7 * s);
    cone.lineTo(m.x() + 2 * s, m.y() + 7 * s);
    cone.lineTo(m.x() - 3 * s, m.y() + 3 * s);
    cone.lineTo(m.x() - 7 * s, m.y() + 3 * s);
    cone.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(cone);
    QPainterPath waves;
    // arcMoveTo starts the path at the arc's -45° end, so no line runs from the path's origin to
    // the arc.
    waves.arcMoveTo(QRectF(m.x() - 2 * s, m.y() - 6 * s, 10 * s, 12 * s), -45);
    waves.arcTo(QRectF(m.x() - 2 * s, m.y() - 6 * s, 10 * s, 12 * s), -45, 90);
    Glyph(p, waves, Qt::white, 1.6 * s);
}

// A rounded square with corners at 24% of the width, holding five white bars centred in it: each
// bar is a tenth of the width and each gap 5.5%, so the row spans 0.72 of the width.
void Logo(QPainter& p, const QRectF& r, const Palette& c) {
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, c.Accent.lighter(115));
    fill.setColorAt(1, c.AccentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const double radius = r.width() * 0.24;
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    // Five bars of an equalizer, the middle one highest.
    const double heights[] = {0.32, 0.55, 0.74, 0.5, 0.28};
    const double bar = r.width() * 0.1;
    const double gap = r.width() * 0.055;
    const double total = 5 * bar + 4 * gap;
    double x = r.center().x() - total / 2;
    p.setBrush(Qt::white);
    for (double h : heights) {
        const double height = r.height() * h;
        p.drawRoundedRect(QRectF(x, r.center().y() - height / 2, bar, height), bar / 2, bar / 2);
        x += bar + gap;
    }
}

// Fixed greys, not taken from the palette, with only the grip line in the accent; the shadow sits
// 1.5 units lower.
void Knob(QPainter& p, const QRectF& r, const Palette& c) {
    const QRectF body = r.adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(body.translated(0, 1.5), 4, 4);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, QColor(0xf5, 0xf7, 0xfa));
    fill.setColorAt(1, QColor(0xc4, 0xcc, 0xd6));
    p.setPen(QPen(QColor(0x55, 0x5f, 0x6b), 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, 4, 4);
    p.setPen(QPen(c.Accent, 2));
    p.drawLine(QPointF(body.left() + 5, body.center().y()),
               QPointF(body.right() - 5, body.center().y()));
}

void Track(QPainter& p, const QRectF& r, const Palette& c, bool lit) {
    // Rounded by half the shorter side, so the track is a pill; a lit track has no edge, and an
    // unlit one has the panel's edge over the groove colour.
    const double radius = std::min(r.width(), r.height()) / 2;
    if (lit) {
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, c.Accent.lighter(120));
        fill.setColorAt(1, c.AccentDark);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
    } else {
        p.setPen(QPen(c.PanelEdge, 1));
        p.setBrush(c.Groove);
    }
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

namespace {

// The flat plate of switches and choices, edged and tinted with the accent when on.
void SwitchPlate(QPainter& p, const QRectF& r, const Palette& c, bool on) {
    // Three passes: the plate, then a faint accent wash when on, then the edge with no brush, so
    // neither fill covers it.
    const QRectF box = r.adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(c.Plate);
    p.drawRoundedRect(box, 7, 7);
    if (on) {
        p.setBrush(Alpha(c.Accent, 34));
        p.drawRoundedRect(box, 7, 7);
    }
    p.setPen(QPen(on ? c.Accent : c.PlateEdge, on ? 1.4 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 7, 7);
}

// The socket of a switch's knob or of an unlit lamp.
QColor Socket(const Palette& c) {
    return c.ButtonBottom.darker(140);
}

}  // namespace

void Switch(QPainter& p, const QRectF& r, const Palette& c, bool on) {
    SwitchPlate(p, r, c, on);
    // The track sits layout::kPillInset in from the right edge, centred vertically.
    const QRectF track(r.right() - layout::kPillInset - layout::kPillWidth,
                       r.center().y() - layout::kPillHeight / 2, layout::kPillWidth,
                       layout::kPillHeight);
    const double radius = track.height() / 2;
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(Alpha(c.Accent, 70));
        p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
        QLinearGradient fill(track.topLeft(), track.bottomLeft());
        fill.setColorAt(0, c.Accent.lighter(115));
        fill.setColorAt(1, c.AccentDark);
        p.setBrush(fill);
    } else {
        p.setPen(QPen(c.Ink, 1));
        p.setBrush(Socket(c));
    }
    p.drawRoundedRect(track, radius, radius);
    const double d = track.height() - 4;
    // The knob's diameter is the track height less 4, and it sits 2 units from one end: the right
    // end when on, the left when off.
    const QRectF knob(on ? track.right() - d - 2 : track.left() + 2, track.top() + 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(255, 255, 255) : c.Ink.lighter(135));
    p.drawEllipse(knob);
}

void Choice(QPainter& p, const QRectF& r, const Palette& c, bool chosen) {
    SwitchPlate(p, r, c, chosen);
    const QPointF lamp(r.left() + layout::kLampInset, r.center().y());
    const double radius = layout::kLampRadius;
    if (chosen) {
        // The glow reaches 2.4 times the lamp's radius; the face's gradient centre sits 1.5 units
        // up and left to give a highlight.
        QRadialGradient glow(lamp, radius * 2.4);
        glow.setColorAt(0, Alpha(c.Accent, 190));
        glow.setColorAt(1, Alpha(c.Accent, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(lamp, radius * 2.4, radius * 2.4);
        QRadialGradient face(lamp - QPointF(1.5, 1.5), radius * 1.3);
        face.setColorAt(0, QColor(255, 255, 255));
        face.setColorAt(0.5, c.Accent.lighter(130));
        face.setColorAt(1, c.Accent);
        p.setPen(QPen(c.AccentDark, 1));
        p.setBrush(face);
    } else {
        p.setPen(QPen(c.Ink, 1));
        p.setBrush(Socket(c));
    }
    p.drawEllipse(lamp, radius, radius);
}

void LampButton(QPainter& p, const QRectF& r, const Palette& c, bool held) {
    // Built on Button, pressed while held, with radius 6.
    Button(p, r, c, held ? Look::Pressed : Look::Released, 6);
    // What is drawn on a held button sinks with it by a pixel.
    const double sink = held ? 1 : 0;
    // The bulb sits 14 units from the left and one above the middle; its base line is 6 below it.
    const QPointF bulb(r.left() + 14, r.center().y() - 1 + sink);
    const QColor warm(0xff, 0xd4, 0x5c);
    if (held) {
        QRadialGradient glow(bulb, 9);
        glow.setColorAt(0, Alpha(warm, 220));
        glow.setColorAt(1, Alpha(warm, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(bulb, 9, 9);
    }
    p.setPen(QPen(held ? warm.lighter(120) : c.Ink, 1));
    p.setBrush(held ? warm : Socket(c));
    p.drawEllipse(bulb, 4, 4);
    p.setPen(QPen(held ? warm : c.Ink, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(bulb + QPointF(-2, 6), bulb + QPointF(2, 6));
    // A fixed 9-unit bold face for the label, centred in the area right of the bulb.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(held ? QColor(255, 255, 255) : QColor(0xc9, 0xd4, 0xdf));
    p.drawText(QRectF(r.left() + 22, r.top() + sink, r.width() - 26, r.height()), Qt::AlignCenter,
               QStringLiteral("LED"));
}

}  // namespace skingen

namespace skingen {

// All sizes, vertical ones too, follow the width, so r is taken as square. The band's arc rect
// runs from 0.14 to 0.86 of the width, so the arc starts at 0.5, where the straight side ends.
void Headset(QPainter& p, const QRectF& r, const QColor& ink) {
    const double w = r.width();
    QPainterPath band;
    band.moveTo(r.left() + w * 0.18, r.top() + w * 0.62);
    band.lineTo(r.left() + w * 0.18, r.top() + w * 0.5);
    band.arcTo(QRectF(r.left() + w * 0.18, r.top() + w * 0.14, w * 0.64, w * 0.72), 180, -180);
    band.lineTo(r.right() - w * 0.18, r.top() + w * 0.62);
    Glyph(p, band, ink, w * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(r.left() + w * 0.1, r.top() + w * 0.5, w * 0.2, w * 0.34), w * 0.06,
                      w * 0.06);
    p.drawRoundedRect(QRectF(r.right() - w * 0.3, r.top() + w * 0.5, w * 0.2, w * 0.34), w * 0.06,
                      w * 0.06);
    QPainterPath boom;
    boom.moveTo(r.left() + w * 0.2, r.top() + w * 0.8);
    // The boom curves from the left cup down to the middle, near the bottom.
    boom.quadTo(r.left() + w * 0.24, r.bottom() - w * 0.06, r.left() + w * 0.5,
                r.bottom() - w * 0.08);
    Glyph(p, boom, ink, w * 0.06);
}

// Sets antialiasing itself, unlike the other parts, and s scales the 28-unit design. The wings are
// painted first so the body covers their lower part, the stripes are clipped to the body, and the
// head is drawn last, 9 units right of centre.
void Bee(QPainter& p, const QRectF& r) {
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF m = r.center();
    const double s = r.width() / 28.0;
    // Wings behind, a striped body, a dark head in front.
    p.setPen(QPen(QColor(120, 140, 170), 1 * s));
    p.setBrush(QColor(225, 240, 255, 200));
    p.drawEllipse(QRectF(m.x() - 7 * s, m.y() - 12 * s, 8 * s, 10 * s));
    p.drawEllipse(QRectF(m.x() - 1 * s, m.y() - 12 * s, 8 * s, 10 * s));
    const QRectF body(m.x() - 10 * s, m.y() - 5 * s, 18 * s, 11 * s);
    QPainterPath outline;
    outline.addEllipse(body);
    p.setPen(QPen(QColor(60, 40, 10), 1 * s));
    p.setBrush(QColor(250, 196, 40));
    p.drawPath(outline);
    p.save();
    p.setClipPath(outline);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 20));
    // Three stripes 2.4 units wide at -5, 0 and 5; the clip trims them to the body's ellipse.
    for (const double x : {-5.0, 0.0, 5.0}) {
        p.drawRect(QRectF(m.x() + x * s - 1.2 * s, body.top(), 2.4 * s, body.height()));
    }
    p.restore();
    p.setBrush(QColor(40, 30, 20));
    p.drawEllipse(QPointF(m.x() + 9 * s, m.y()), 4 * s, 4 * s);
}

}  // namespace skingen
