#pragma once

#include <QHash>
#include <QPainter>
#include <QRect>
#include <QSize>

#include "app/EqCurve.h"
#include "app/InteractiveControls.h"

namespace vocatra {

// Draws the equalizer's response over the page's picture: a glowing line with a soft fill down
// to the 0 dB line and a mark at each band, all faint while EQ is off.
void PaintEqCurve(QPainter& painter, const EqCurve& curve);

// The small label that shows a band slider's value in dB beside its knob while it is dragged
// or focused, in the colours of the curve's line and the chosen preset's caption.
struct BandReadout {
    QRect Box;
    QString Text;
    QFont Font;
    QColor Plate;
    QColor Ink;
};
// The size a text takes in a font, measured once for each: a drag shows the same few
// readouts over and over.
class TextSizes {
  public:
    QSize Of(const QFont& font, const QString& text);

  private:
    QHash<QString, QSize> sizes_;
};
BandReadout ReadoutOf(const FormModel& form, const SkinTable& skin, const WindowState& state,
                      const InteractiveControl& band, TextSizes& sizes);
void PaintReadout(QPainter& painter, const BandReadout& readout);

}  // namespace vocatra
