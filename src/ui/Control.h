#pragma once

#include <cstdint>
#include <string>

#include "platform/PictureLoader.h"
#include "platform/TextMeasurer.h"

namespace vocatra {

// Colours in the window toolkit's encoding 0x00BBGGRR, red in the lowest byte.
using Colour = std::uint32_t;

constexpr Colour RgbColour(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}

enum class ControlKind {
    Picture,
    Label,
    Bevel,     // a separator: a line along its right edge
    Shape,     // a colour swatch
    CheckBox,  // a plain, unskinned child window
};

enum class TextAlignment { Left, Center, Right };

// One control of the skinned window. Pictures, labels, separators and swatches lie on the
// window and are painted by it; check boxes are child windows of their own.
struct Control {
    std::string Name;
    ControlKind Kind = ControlKind::Picture;
    std::int32_t Tag = 0;

    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Visible = true;
    bool Enabled = true;

    // Pictures.
    bool Stretch = false;
    bool Transparent = false;
    bool AutoSize = false;
    // When set, a stretched picture spans this width from the control's left edge and shows
    // only the part within the control: a level bar lights the part of its gradient it reaches.
    std::int32_t FullWidth = 0;
    PicturePtr Image;

    // Labels and check boxes.
    std::u16string Caption;
    LabelFont Font;
    Colour FontColour = 0;
    TextAlignment Alignment = TextAlignment::Left;
    bool WordWrap = false;
    bool Opaque = false;  // a label that fills its box with BackgroundColour
    bool Checked = false;

    // Opaque labels and swatches.
    Colour BackgroundColour = 0xFFFFFF;

    bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= Left && y >= Top && x < Left + Width && y < Top + Height;
    }
    bool IsWindowed() const { return Kind == ControlKind::CheckBox; }
    bool operator==(const Control&) const = default;
};

}  // namespace vocatra
