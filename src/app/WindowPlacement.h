#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "profiles/UserFolders.h"

namespace vocatra {

// The part of a screen windows may use (without panels), in desktop coordinates.
struct ScreenArea {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Where the main window of `width` x `height` pixels goes. The stored place is kept when a
// screen shows part of the window there, moved as little as needed to show the window whole
// on the screen that shows most of it; with no stored place, or one that no screen shows, the
// window is centred on the first area (the primary screen's). On an area smaller than the
// window it goes to the area's top left, so that its title bar and its close button are the
// part that shows.
WindowPlace ChooseWindowPlace(std::optional<WindowPlace> stored, std::int32_t width,
                              std::int32_t height, const std::vector<ScreenArea>& areas);

}  // namespace vocatra
