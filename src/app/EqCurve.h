#pragma once

#include <array>
#include <optional>
#include <vector>

#include "ui/Control.h"
#include "ui/FormModel.h"
#include "ui/SkinTable.h"
#include "ui/WindowRegion.h"
#include "ui/WindowState.h"

namespace vocatra {

struct CurvePoint {
    double X = 0;
    double Y = 0;
    bool operator==(const CurvePoint&) const = default;
};

// The equalizer's response as the Equalizer page draws it over its picture on the left, in
// window coordinates: 20 Hz to 20 kHz from left to right on a logarithmic scale, ±18 dB about
// the picture's middle, with a mark at each band's centre. The gains are those the band
// sliders show; while EQ is off the curve lies flat and is drawn dimmed. The colours are those
// of the window's text: the preset readout's for the line, the band captions' for the marks.
struct EqCurve {
    bool Shown = false;  // the Equalizer page is shown with its picture
    bool Enabled = false;
    RegionRect Box;
    double ZeroY = 0;
    std::vector<CurvePoint> Points;
    std::array<CurvePoint, 5> Marks{};
    Colour Line = 0;
    Colour Ink = 0;
    bool operator==(const EqCurve&) const = default;
};

EqCurve CurveOf(const FormModel& form, const SkinTable& skin, const WindowState& state);

// The part of the window to paint again when the curve goes from `before` to `now`: the
// stretch where it moved, between the old and the new line and the 0 dB line; the whole
// picture when it comes, goes or switches on or off; none when nothing moved.
std::optional<RegionRect> ChangedArea(const EqCurve& before, const EqCurve& now);

}  // namespace vocatra
