#pragma once

#include <string>
#include <string_view>

#include "app/SkinnedWindow.h"

namespace vocatra {

// What the notification-area icon tells without the window: the headset's status, the
// preset and the room in its tooltip, in the window's language, and whether the microphone
// is muted.
struct TrayStatus {
    std::u16string Tooltip;
    bool MicMuted = false;
    bool operator==(const TrayStatus&) const = default;
};

// `hint` is the configuration's first line of the tooltip.
TrayStatus TrayStatusOf(const SkinnedWindow& window, std::u16string_view hint);

}  // namespace vocatra
