#pragma once

#include <QDataStream>
#include <QFont>

#include "platform/TextMeasurer.h"

namespace vocatra {

class RenderedTextStore;

// The Qt font of a label font: its face (or the desktop's substitute), pixel height and weight.
QFont ToQFont(const LabelFont& font);
// A label font as a key of the rendered-text store names it.
QDataStream& operator<<(QDataStream& stream, const LabelFont& font);

// Measures with Qt's fonts; with a store, a text measured before is taken from there.
class QtTextMeasurer : public TextMeasurer {
  public:
    explicit QtTextMeasurer(RenderedTextStore* store = nullptr) : store_(store) {}

    TextSize Measure(const std::u16string& text, const LabelFont& font,
                     std::int32_t wrapWidth) const override;

  private:
    RenderedTextStore* store_;
};

}  // namespace vocatra
