#pragma once

#include <optional>
#include <string>

namespace vocatra {

// The chip's automatic gain control as its sound card offers it: the ALSA control "Auto Gain
// Control" of the card's control device ("hw:N" for card N, or any control device name ALSA
// knows). None, or false, when the device does not open or has no such control.
std::optional<bool> ReadAutoGainControl(const std::string& controlDevice);
bool WriteAutoGainControl(const std::string& controlDevice, bool on);

// The control device of a card number as the sound server names it ("alsa.card").
std::string CardControlDevice(const std::string& card);

}  // namespace vocatra
