/*
 * Checks ChooseWindowPlace against a table of stored positions and screen layouts for an 819 x 513
 * window, each row's name going into the failure trace.
 */
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace vocatra {
namespace {

TEST(WindowPlacement, TheStoredPlaceIsKeptOnAScreenThatShowsTheWindow) {
    // A 1920 x 1040 primary area (a panel at the bottom) and a 1280 x 1024 screen to its right;
    // the window is 819 x 513.
    const std::vector<ScreenArea> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    // An 800 x 476 area starting 24 down, smaller than the window both ways, so only its top left
    // corner can hold it.
    const std::vector<ScreenArea> small = {{0, 24, 800, 476}};
    struct Case {
        const char* name;
        std::optional<WindowPlace> stored;
        const std::vector<ScreenArea>& areas;
        WindowPlace placed;
    };
    // Worked numbers: centring gives (1920 - 819) / 2 = 550 and (1040 - 513) / 2 = 263, rounded
    // down; the second screen ends at 3200, so 3200 - 819 = 2381; the primary area ends at 1040,
    // so 1040 - 513 = 527; 4000 lies on no area, so the window is centred.
    const Case cases[] = {
        {"first start: centred on the primary area", std::nullopt, two, {550, 263}},
        {"kept where it stood", WindowPlace{100, 200}, two, {100, 200}},
        {"kept on the second screen", WindowPlace{2000, 300}, two, {2000, 300}},
        {"half off the right edge: moved in", WindowPlace{2800, 300}, two, {2381, 300}},
        {"below the panel: moved up", WindowPlace{100, 900}, two, {100, 527}},
        {"on a screen since unplugged: centred", WindowPlace{4000, 100}, two, {550, 263}},
        {"screen smaller than the window: its top left", WindowPlace{300, 200}, small, {0, 24}},
        {"first start on that screen", std::nullopt, small, {0, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseWindowPlace(c.stored, 819, 513, c.areas), c.placed);
    }
}

}  // namespace
}  // namespace vocatra
