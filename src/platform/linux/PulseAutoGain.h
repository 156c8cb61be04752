#pragma once

#include <optional>

#include "platform/linux/PulseSources.h"

namespace vocatra {

// A source's automatic gain control: its ports "input-agc-on" and "input-agc-off" when it offers
// both, else the ALSA control "Auto Gain Control" of its card.
inline constexpr char kAgcOnPort[] = "input-agc-on";
inline constexpr char kAgcOffPort[] = "input-agc-off";

bool HasAgcPorts(const PulseSource& source);

// Whether it is on; none when the source has no such control.
std::optional<bool> ReadAutoGain(const PulseSource& source);

}  // namespace vocatra
