#pragma once

#include <cstdint>

#include "device/DriverChannel.h"
#include "profiles/SoundSettings.h"
#include "ui/WindowFace.h"

namespace vocatra {

// The five room environments (1 Nothing, 2 Theater, 3 Bathroom, 4 Living room,
// 5 StoneGallery); the choice goes to the driver extension as 0..4.
inline constexpr std::int32_t kEffectCount = 5;

class Environment {
  public:
    Environment(DriverChannel& driver, SoundSettings& settings, WindowFace& face)
        : driver_(driver), settings_(settings), face_(face) {}

    // `effect` is one of 1 to kEffectCount.
    void SelectEffect(std::int32_t effect);
    // Sends the current effect to the driver extension and puts it in effect.
    void SendEffect();
    // The buttons and the large picture for an effect; nothing is sent.
    void ShowEffectButtons(std::int32_t effect);

  private:
    DriverChannel& driver_;
    SoundSettings& settings_;
    WindowFace& face_;
};

}  // namespace vocatra
