/*
 * Works out the equalizer curve drawn over the Equalizer page's left picture, and the part of the
 * window to repaint when it changes. CurveOf insets the picture's rectangle and uses Axes to map
 * frequency logarithmically across and decibels linearly up and down. It reads each band's gain
 * from its slider's position, samples the EqResponse of those bands about every second pixel, and
 * puts a mark at each band's centre. ChangedArea compares two such curves: it repaints the whole
 * picture for a change of state, box or colour, and otherwise only padded spans around the points
 * and marks that moved.
 */
#include "app/EqCurve.h"

#include <algorithm>
#include <cmath>

#include "app/InteractiveControls.h"
#include "features/EqResponse.h"

namespace vocatra {
namespace {

constexpr double kLowestHz = 20;
constexpr double kHighestHz = 20000;
constexpr double kRangeDb = 18;
// Less than this many pixels of movement is not worth painting again.
constexpr double kStill = 0.25;
// The line's glow and the marks reach this far beyond the points.
constexpr std::int32_t kReach = 6;

// Maps between window pixels and the plot: Left and Width span 20 Hz to 20 kHz, Middle is the 0 dB
// line and HalfHeight is the pixels for 18 dB. With Left 20 and Width 280, 632 Hz (the geometric
// middle) lands at x = 160. Y clamps to ±18 dB, so larger gains sit on the edge, and positive
// gains go up.
struct Axes {
    double Left;
    double Width;
    double Middle;
    double HalfHeight;

    double X(double hz) const {
        return Left + Width * std::log(hz / kLowestHz) / std::log(kHighestHz / kLowestHz);
    }
    double Hz(double x) const {
        return kLowestHz * std::pow(kHighestHz / kLowestHz, (x - Left) / Width);
    }
    double Y(double db) const {
        return Middle - std::clamp(db, -kRangeDb, kRangeDb) / kRangeDb * HalfHeight;
    }
};

// The band sliders come in reading order, lowest band first; each gain is the one the window
// reads out for its slider.
std::vector<PeakingBand> BandsShown(const FormModel& form, const SkinTable& skin, bool enabled) {
    std::vector<PeakingBand> bands;
    for (const InteractiveControl& item : InteractiveControls()) {
        // Frequencies are handed out in the order of the EqBand sliders in the table, and sliders
        // beyond the known frequencies are left out. While EQ is off each gain is 0, which
        // flattens the curve.
        if (item.Slider == SliderKind::EqBand && bands.size() < kEqBandHz.size()) {
            bands.push_back(
                {kEqBandHz[bands.size()], enabled ? ValueOf(form, skin, item).Value : 0.0});
        }
    }
    return bands;
}

RegionRect Union(const RegionRect& a, const RegionRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

}  // namespace

EqCurve CurveOf(const FormModel& form, const SkinTable& skin, const WindowState& state) {
    EqCurve curve;
    const Control& picture = form.Get("MainLeftImage");
    curve.Shown = state.Settings.CurrentPage == 1 && picture.Visible && picture.Width > 0 &&
                  picture.Height > 0;
    // Any other case returns a default curve, so two hidden curves compare equal.
    if (!curve.Shown) {
        return curve;
    }
    curve.Enabled = state.Settings.EqEnabled != 0;
    curve.Box = {picture.Left, picture.Top, picture.Left + picture.Width,
                 picture.Top + picture.Height};
    curve.Line = form.Get("SXLabel").FontColour;
    curve.Ink = form.Get("EQ60HzLabel").FontColour;
    // For a 320 × 200 picture at 0, 0 the insets are 20 px across and 20 px down, which gives Left
    // 20, Width 280, Middle 100 and HalfHeight 80.
    const double insetX = picture.Width / 16.0;
    const double insetY = picture.Height / 10.0;
    const Axes axes{picture.Left + insetX, picture.Width - 2 * insetX,
                    picture.Top + picture.Height / 2.0, picture.Height / 2.0 - insetY};
    curve.ZeroY = axes.Y(0);
    const std::vector<PeakingBand> bands = BandsShown(form, skin, curve.Enabled);
    const EqResponse response(bands);
    // A point every second pixel is smooth enough for the gentlest bend a band makes.
    const int steps = std::max(int(axes.Width / 2), 1);
    // steps is at least 1, so the division below is never by zero. The 280 px example gives 140
    // steps and 141 points, the last exactly at Left + Width.
    for (int i = 0; i <= steps; ++i) {
        const double x = axes.Left + axes.Width * i / steps;
        curve.Points.push_back({x, axes.Y(response.Db(axes.Hz(x)))});
    }
    // Marks beyond the number of bands stay at 0, 0.
    for (std::size_t k = 0; k < bands.size(); ++k) {
        curve.Marks[k] = {axes.X(bands[k].Hz), axes.Y(response.Db(bands[k].Hz))};
    }
    return curve;
}

std::optional<RegionRect> ChangedArea(const EqCurve& before, const EqCurve& now) {
    if (before == now) {
        return std::nullopt;
    }
    // A change of state, box, colour or point count repaints the whole box: the union of the old
    // and new boxes when both are shown, else whichever one is shown. Past this test both point
    // lists have the same length, so the indexing below stays in range.
    if (before.Shown != now.Shown || before.Enabled != now.Enabled || before.Box != now.Box ||
        before.Line != now.Line || before.Ink != now.Ink ||
        before.Points.size() != now.Points.size()) {
        return now.Shown && before.Shown ? Union(before.Box, now.Box)
                                         : (now.Shown ? now.Box : before.Box);
    }
    std::optional<RegionRect> area;
    // Widens the running area by the bounding box of two points, rounded outward to whole pixels
    // and padded by kReach.
    const auto add = [&area](CurvePoint a, CurvePoint b) {
        const RegionRect span{std::int32_t(std::floor(std::min(a.X, b.X))) - kReach,
                              std::int32_t(std::floor(std::min(a.Y, b.Y))) - kReach,
                              std::int32_t(std::ceil(std::max(a.X, b.X))) + kReach,
                              std::int32_t(std::ceil(std::max(a.Y, b.Y))) + kReach};
        area = area ? Union(*area, span) : span;
    };
    const std::size_t count = now.Points.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Moves of at most a quarter pixel are not repainted.
        if (std::abs(before.Points[i].Y - now.Points[i].Y) <= kStill) {
            continue;
        }
        // The segments on either side of a moved point move with it, and the fill below them
        // reaches the 0 dB line.
        for (std::size_t j : {i == 0 ? i : i - 1, std::min(i + 1, count - 1)}) {
            // Each index on either side of the moved point (0 and 1 when i is 0) adds its old and
            // new point and both fills down to their own 0 dB line.
            add(before.Points[j], now.Points[j]);
            add(now.Points[j], {now.Points[j].X, now.ZeroY});
            add(before.Points[j], {before.Points[j].X, before.ZeroY});
        }
    }
    for (std::size_t k = 0; k < now.Marks.size(); ++k) {
        if (std::abs(before.Marks[k].Y - now.Marks[k].Y) > kStill) {
            add(before.Marks[k], now.Marks[k]);
        }
    }
    // Curves that differ only by moves under the threshold need no repaint.
    if (!area) {
        return std::nullopt;
    }
    // The boxes are equal here, so the area is clipped to the picture.
    return RegionRect{std::max(area->Left, now.Box.Left), std::max(area->Top, now.Box.Top),
                      std::min(area->Right, now.Box.Right), std::min(area->Bottom, now.Box.Bottom)};
}

}  // namespace vocatra
