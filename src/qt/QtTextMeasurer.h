#pragma once

#include <QFont>

#include "platform/TextMeasurer.h"

namespace vocatra {

// The Qt font of a label font: its face (or the desktop's substitute), pixel height and weight.
QFont ToQFont(const LabelFont& font);

class QtTextMeasurer : public TextMeasurer {
  public:
    TextSize Measure(const std::u16string& text, const LabelFont& font,
                     std::int32_t wrapWidth) const override;
};

}  // namespace vocatra
