/*
 * Paints the equalizer curve and a band's value readout, and works out where that readout goes.
 * The curve is stroked as one path and filled as a closed copy of it down to the zero line; the
 * readout's box is placed from the band's knob and the skin's slider travel, with text sizes
 * cached by font and text. Both painters return early when the current clip misses what they would
 * draw, and restore the painter's state afterwards.
 */
#include "qt/EqCurvePainter.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <string>

#include "qt/FormPainter.h"
#include "qt/QtTextMeasurer.h"

namespace vocatra {
namespace {

// How strongly the curve shows while EQ is off: there, but plainly not at work.
constexpr double kDimmed = 0.3;

QColor WithAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// Right and bottom are taken as just past the box, while QRect's corners are inclusive, hence the
// minus one: Left 10 and Right 20 give a QRect 10 wide.
QRect ToQRect(const RegionRect& box) {
    return QRect(QPoint(box.Left, box.Top), QPoint(box.Right - 1, box.Bottom - 1));
}

// A repaint goes in bands; one that does not reach `box` has nothing of it to stroke.
bool OutsideClip(const QPainter& painter, const QRect& box) {
    return painter.hasClipping() && !painter.clipBoundingRect().intersects(QRectF(box));
}

}  // namespace

void PaintEqCurve(QPainter& painter, const EqCurve& curve) {
    if (!curve.Shown || curve.Points.empty() || OutsideClip(painter, ToQRect(curve.Box))) {
        return;
    }
    const QColor line = ToQColor(curve.Line);
    const QColor ink = ToQColor(curve.Ink);
    // The path starts at the first point, so the loop's first lineTo draws nothing.
    QPainterPath path(QPointF(curve.Points.front().X, curve.Points.front().Y));
    for (const CurvePoint& point : curve.Points) {
        path.lineTo(point.X, point.Y);
    }
    // The fill runs from the curve's ends straight down or up to the zero line, so it lies between
    // curve and 0 dB on whichever side the curve is.
    QPainterPath area = path;
    area.lineTo(curve.Points.back().X, curve.ZeroY);
    area.lineTo(curve.Points.front().X, curve.ZeroY);
    area.closeSubpath();

    painter.save();
    painter.setClipRect(ToQRect(curve.Box), Qt::IntersectClip);  // within the band being painted
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(curve.Enabled ? 1.0 : kDimmed);
    // Drawn back to front: the dashed zero line, the fill, a wide faint stroke under a narrower
    // solid one for the glow, then the band marks on top.
    painter.setPen(QPen(WithAlpha(ink, 90), 1, Qt::DashLine));
    painter.drawLine(QPointF(curve.Points.front().X, curve.ZeroY),
                     QPointF(curve.Points.back().X, curve.ZeroY));
    painter.setPen(Qt::NoPen);
    painter.setBrush(WithAlpha(line, 60));
    painter.drawPath(area);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(WithAlpha(line, 70), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(line, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(line, 2));
    painter.setBrush(ink);
    for (const CurvePoint& mark : curve.Marks) {
        painter.drawEllipse(QPointF(mark.X, mark.Y), 4, 4);
    }
    painter.restore();
}

QSize TextSizes::Of(const QFont& font, const QString& text) {
    // Font key and text joined by a newline make one hash key, so the same text in another font is
    // measured anew.
    const QString key = font.key() + QLatin1Char('\n') + text;
    if (const auto kept = sizes_.constFind(key); kept != sizes_.constEnd()) {
        return *kept;
    }
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text), metrics.height());
    sizes_.insert(key, size);
    return size;
}

BandReadout ReadoutOf(const FormModel& form, const SkinTable& skin, const WindowState& state,
                      const InteractiveControl& band, TextSizes& sizes) {
    BandReadout readout;
    const Control* knob = Target(form, band);
    if (knob == nullptr) {
        return readout;
    }
    readout.Text = QString::fromStdU16String(ValueText(band, ValueOf(form, skin, band)));
    const Control& caption = form.Get(band.Caption);
    readout.Font = ToQFont(caption.Font);
    readout.Plate = ToQColor(form.Get("SXLabel").FontColour);
    // The chosen preset's caption stands out on the same colour.
    const std::string preset = "EQS" + std::to_string(state.Settings.CurrentPreset) + "Label";
    const Control* chosen = form.Find(preset);
    readout.Ink = ToQColor(chosen != nullptr ? chosen->FontColour : caption.FontColour);
    // The plate is the measured text plus 4 pixels on each side and 2 above and below.
    const QSize size = sizes.Of(readout.Font, readout.Text) + QSize(8, 4);
    // Beside the knob on the side of its travel that has more room.
    const bool upperHalf = knob->Top < skin.EqSliderTop + skin.EqSliderTravel / 2;
    // A knob above the middle of the travel gets its readout below it, otherwise above, 3 pixels
    // away; with slider top 100 and travel 200, a knob at 150 has it underneath.
    const int top = upperHalf ? knob->Top + knob->Height + 3 : knob->Top - size.height() - 3;
    readout.Box = QRect(QPoint(knob->Left + (knob->Width - size.width()) / 2, top), size);
    return readout;
}

void PaintReadout(QPainter& painter, const BandReadout& readout) {
    if (readout.Box.isEmpty() || OutsideClip(painter, readout.Box)) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(readout.Plate);
    painter.drawRoundedRect(readout.Box, 4, 4);
    painter.setFont(readout.Font);
    painter.setPen(readout.Ink);
    painter.drawText(readout.Box, Qt::AlignCenter, readout.Text);
    painter.restore();
}

}  // namespace vocatra
