#pragma once

#include "common/WaveSound.h"

namespace vocatra {

// The channels of the chip's virtual 7.1 sink, in its order: FL, FR, FC, LFE, SL, SR, RL, RR.
inline constexpr unsigned kFieldChannels = 8;

// The sound on those eight channels, in its own encoding and rate: its left and right (a mono
// sound's one channel in both) in FL and FR, silence in the other six. The server then plays it
// into the sink as it is, without spreading it over the other channels.
WaveSound OnFieldChannels(const WaveSound& sound);

}  // namespace vocatra
