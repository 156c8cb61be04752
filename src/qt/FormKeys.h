#pragma once

#include <QKeyEvent>
#include <optional>

#include "app/KeyboardControl.h"

namespace vocatra {

// The form's meaning of a key: Tab and Shift+Tab move the focus, Ctrl+Tab and Ctrl+Shift+Tab
// switch pages, Space and Return press, Escape hides; none for a key the form leaves alone.
std::optional<FormKey> KeyOf(const QKeyEvent& event);

}  // namespace vocatra
