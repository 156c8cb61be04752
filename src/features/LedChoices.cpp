/*
 * Records the LED dialog's choices. The methods only range-check and store; a change to an
 * effect's speed or colour raises a flag that TakeSettingsChanged hands out once.
 */
#include "features/LedChoices.h"

#include <utility>

namespace vocatra {

// Reopening the dialog clears a pending change flag.
void LedChoices::Opened() {
    Shown = true;
    SelectedSwatch = 1;
    CurrentEffect = kOff;
    settingsChanged_ = false;
}

void LedChoices::SelectSwatch(std::int32_t tag) {
    if (tag >= 1 && tag <= kSwatchCount) {
        SelectedSwatch = tag;
    }
}

bool LedChoices::MoveSpeed(std::int32_t effect, std::int32_t position) {
    // Only the effect pressed last and only effects 3 to 7 accept a speed.
    if (effect != CurrentEffect || effect < kBlinking || effect > kSingleRandom) {
        return false;
    }
    // Effect 3 maps to index 0, so kRainbow (5) maps to 2. The position is cut to 8 bits.
    Speeds[std::size_t(effect - kBlinking)] = static_cast<std::uint8_t>(position);
    settingsChanged_ = true;
    return true;
}

void LedChoices::ColourEffect(std::int32_t effect, Colour colour) {
    if (effect < kSingleColour || effect > kBreathe) {
        return;
    }
    // Effects 2 to 4 map to indexes 0 to 2.
    EffectColours[std::size_t(effect - kSingleColour)] = colour;
    settingsChanged_ = true;
}

bool LedChoices::TakeSettingsChanged() {
    // Returns the old flag and clears it.
    return std::exchange(settingsChanged_, false);
}

}  // namespace vocatra
