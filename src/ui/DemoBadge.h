#pragma once

#include <cstdint>
#include <optional>

#include "ui/FormModel.h"

namespace vocatra {

// Where the demo's badge goes: a box with its text size.
struct BadgePlace {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t TextPixels = 0;

    bool Overlaps(const Control& control) const {
        return Left < control.Left + control.Width && control.Left < Left + Width &&
               Top < control.Top + control.Height && control.Top < Top + Height;
    }
};

// The badge stands beside the program's name in the title row, sized after it, and clear of
// every other control the skin and the language pack placed; none when the row has no room.
std::optional<BadgePlace> DemoBadgePlace(const FormModel& form);

}  // namespace vocatra
