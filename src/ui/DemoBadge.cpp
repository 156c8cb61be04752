/*
 * Places the demo's badge in the window's title row: the row of the CompanyNameLabel control when
 * that label is shown with a caption, else a fixed row. The badge is sized from the row's height,
 * slid right past every shown control it covers (the background picture aside) and dropped when it
 * leaves the client area.
 */
#include "ui/DemoBadge.h"

#include <algorithm>

namespace vocatra {
namespace {

constexpr std::string_view kTitle = "CompanyNameLabel";
constexpr std::string_view kBackground = "MainFormImage";
constexpr std::int32_t kDefaultRowTop = 8;
constexpr std::int32_t kDefaultRowHeight = 24;

// The first shown control the badge would cover, other than the window's background.
const Control* Collision(const FormModel& form, const BadgePlace& badge) {
    for (const Control& control : form.Controls()) {
        if (control.Visible && control.Name != kBackground && control.Width > 0 &&
            control.Height > 0 && badge.Overlaps(control)) {
            return &control;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<BadgePlace> DemoBadgePlace(const FormModel& form) {
    const Control* title = form.Find(kTitle);
    const bool titled = title != nullptr && title->Visible && !title->Caption.empty();
    const std::int32_t rowTop = titled ? title->Top : kDefaultRowTop;
    const std::int32_t rowHeight = titled ? title->Height : kDefaultRowHeight;
    BadgePlace badge;
    // For a 24-pixel row: height 16 (held to 14..28), width 52, text 11 pixels, top 4 below the
    // row's, left 8 past the title's right edge.
    badge.Height = std::clamp(rowHeight * 2 / 3, 14, 28);
    badge.Width = badge.Height * 13 / 4;
    badge.TextPixels = badge.Height * 11 / 16;
    badge.Top = rowTop + (rowHeight - badge.Height) / 2;
    badge.Left = (titled ? title->Left + title->Width : 0) + badge.Height / 2;
    // Slide along the row past whatever stands in the way.
    while (const Control* in = Collision(form, badge)) {
        badge.Left = in->Left + in->Width + badge.Height / 4;
    }
    if (badge.Top < 0 || badge.Left + badge.Width > form.Width()) {
        return std::nullopt;
    }
    return badge;
}

}  // namespace vocatra
