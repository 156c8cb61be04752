/*
 * Picks where the main window goes from a stored place and the screens' usable areas. It finds the
 * area that overlaps the stored window most, keeps the window there or centres it on the first
 * area, then clamps each axis so the window lies inside the chosen area.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

namespace vocatra {
namespace {

std::int64_t Overlap(std::int32_t start, std::int32_t length, std::int32_t areaStart,
                     std::int32_t areaLength) {
    // Works in 64 bits so that start plus length cannot overflow. Start 10 and length 100 against
    // an area from 0 of length 50 give from 10, to 50, overlap 40.
    const std::int64_t from = std::max<std::int64_t>(start, areaStart);
    const std::int64_t to =
        std::min<std::int64_t>(std::int64_t{start} + length, std::int64_t{areaStart} + areaLength);
    return std::max<std::int64_t>(0, to - from);
}

// Within [areaStart, areaStart + areaLength - length], or areaStart when it does not fit.
std::int32_t KeepInside(std::int32_t start, std::int32_t length, std::int32_t areaStart,
                        std::int32_t areaLength) {
    // A window 1200 wide on an area 1000 wide starts at the area's left edge.
    if (length >= areaLength) {
        return areaStart;
    }
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

WindowPlace ChooseWindowPlace(std::optional<WindowPlace> stored, std::int32_t width,
                              std::int32_t height, const std::vector<ScreenArea>& areas) {
    if (areas.empty()) {
        return stored.value_or(WindowPlace{});
    }
    const ScreenArea* area = &areas.front();
    std::int64_t shown = 0;
    if (stored) {
        for (const ScreenArea& candidate : areas) {
            const std::int64_t part =
                Overlap(stored->Left, width, candidate.Left, candidate.Width) *
                Overlap(stored->Top, height, candidate.Top, candidate.Height);
            // The strict comparison keeps the first of equally good areas, and an area with no
            // overlap never replaces the front one.
            if (part > shown) {
                shown = part;
                area = &candidate;
            }
        }
    }
    // With no overlap the window is centred on the first area. A width of 800 on an area at left
    // 0, width 1920 gives left (1920-800)/2 = 560.
    WindowPlace place = shown > 0 ? *stored
                                  : WindowPlace{area->Left + (area->Width - width) / 2,
                                                area->Top + (area->Height - height) / 2};
    return {KeepInside(place.Left, width, area->Left, area->Width),
            KeepInside(place.Top, height, area->Top, area->Height)};
}

}  // namespace vocatra
