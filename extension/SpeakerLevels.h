#pragma once

#include <cstddef>

#include "EffectRenderer.h"

namespace vocatra::extension {

// The loudest an icon can make its channel over where the default layout puts it: about +6 dB,
// whether it sits next to the listener or on top of them.
inline constexpr float kSpeakerCeilingDb = 6.0f;

// What the driver requests may carry, brought within what the window can send: gains from 0 to
// the gain law's top (an icon on the listener), angles within one turn. Anything else (a huge or
// negative gain, an angle of many turns) would be a fault or a hostile client, and is clamped.
ChipEffects WithinWindowRange(const ChipEffects& effects);

// The level of a channel, 1 at the icon's place in the default layout, from the gain its
// distance gives: proportional below that place, and above it rising ever more gently towards
// the ceiling, so that dragging an icon onto the listener makes it louder without blowing the
// ears out. SUB's default place is nearer than the others' and is its own reference.
float SpeakerLevel(std::size_t channel, float gain);

}  // namespace vocatra::extension
