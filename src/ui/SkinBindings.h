#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/WindowState.h"

namespace vocatra {

// Which skin entry a picture control of the main window shows in a given state: its single
// entry, the Up or Down entry of a two-state control, or one of several (effect picture,
// left picture). Listed in the order in which a skin is applied.
struct SkinBinding {
    std::string_view Control;
    std::vector<std::u16string> Keys;
    // The index into Keys of the entry shown now; -1 leaves the control as it is.
    int (*Choose)(const WindowState& state) = nullptr;
    // The page display judges the control by its entry; the 3D pictures and the left picture
    // keep what applying their entries gave them.
    bool PageDisplay = true;
    // Page tabs are judged by their Up entry whatever the page.
    bool PageDisplayJudgesUp = false;

    int Shown(const WindowState& state) const { return Choose == nullptr ? 0 : Choose(state); }
};

const std::vector<SkinBinding>& MainFormSkinBindings();

}  // namespace vocatra
