#pragma once

#include <cstdint>
#include <string>

namespace vocatra {

// A label font as the window toolkit describes it: face, height in pixels and weight.
struct LabelFont {
    std::u16string Face;
    std::int32_t PixelHeight = 0;
    bool Bold = false;
    bool operator==(const LabelFont&) const = default;
};

struct TextSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Measures the box a text takes in a font, so that labels can size themselves to their text.
// A wrap width above 0 breaks the text into lines at word boundaries to fit that width.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual TextSize Measure(const std::u16string& text, const LabelFont& font,
                             std::int32_t wrapWidth) const = 0;
};

}  // namespace vocatra
