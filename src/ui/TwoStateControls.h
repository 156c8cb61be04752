#pragma once

#include <cstdint>

#include "ui/WindowFace.h"

namespace vocatra {

// Flips a two-state control's state and shows it: the off picture and released colour when
// it was on, else the on picture and pressed colour. A Tag that is not a two-state control
// changes nothing. Callers that only want to show a state pass a copy holding its opposite.
void ToggleState(WindowFace& face, std::int32_t tag, std::int32_t& state);

// Shows a state without changing it.
void ShowState(WindowFace& face, std::int32_t tag, std::int32_t state);
// The same for a state the program learned: the control looks the part but stays shown or
// hidden as the page on screen has it.
void ShowStateInPlace(WindowFace& face, std::int32_t tag, std::int32_t state);

}  // namespace vocatra
