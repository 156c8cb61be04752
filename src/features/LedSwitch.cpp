/*
 * Drives the LED push button: a press raises the line and a release lowers it. Each of them flips
 * the switch state, so a whole click leaves that state as it was.
 */
#include "features/LedSwitch.h"

#include "ui/TwoStateControls.h"

namespace vocatra {
namespace {

constexpr std::int32_t kLedSwitchTag = 51;

}  // namespace

int LedSwitch::Press() {
    return Drive(true);
}

int LedSwitch::Release() {
    return Drive(false);
}

int LedSwitch::Drive(bool on) {
    ToggleState(face_, kLedSwitchTag, settings_.LedOn);
    return chip_.SetLedLine(on);
}

}  // namespace vocatra
