#pragma once

#include <array>
#include <cstdint>

#include "ui/Control.h"

namespace vocatra {

// What the LED dialog records: the lighting effect and its speeds and colours, the palette,
// the brightness, the LEDs addressed and master or slave operation. The choices live as long
// as the program and are not stored; nothing sends them to the chip, whose commands for them
// are not known.
struct LedChoices {
    // Effects by the Tags of their choices; 3 to 7 have a speed, 2 to 4 a colour of their own.
    enum Effect : std::int32_t {
        kOff = 1,
        kSingleColour = 2,
        kBlinking = 3,
        kBreathe = 4,
        kRainbow = 5,
        kMultiBreathe = 6,
        kSingleRandom = 7,
    };
    enum class Leds : std::int32_t { All = 0, Led1 = 1, Led2 = 2 };

    static constexpr std::int32_t kSwatchCount = 7;
    static constexpr std::int32_t kEffectColourTagOffset = 100;  // a colour shape's Tag - effect
    static constexpr Colour kWhite = RgbColour(255, 255, 255);

    // The dialog opened: the first swatch and the first effect are chosen again.
    void Opened();
    void Closed() { Shown = false; }

    // A swatch (Tags 1 to 7) was pressed.
    void SelectSwatch(std::int32_t tag);
    Colour& SelectedSwatchColour() { return Swatches[std::size_t(SelectedSwatch - 1)]; }

    // An effect's choice was pressed; only the effect pressed last takes its speed bar's moves.
    void PressEffect(std::int32_t effect) { CurrentEffect = effect; }
    // A speed bar moved; false when the bar does not belong to the current effect.
    bool MoveSpeed(std::int32_t effect, std::int32_t position);
    std::uint8_t Speed(std::int32_t effect) const {
        return Speeds[std::size_t(effect - kBlinking)];
    }

    // An effect's colour shape (Tag = effect + 100) was pressed: its effect becomes current.
    void PressEffectColour(std::int32_t shapeTag) {
        CurrentEffect = shapeTag - kEffectColourTagOffset;
    }
    void ColourEffect(std::int32_t effect, Colour colour);
    Colour EffectColour(std::int32_t effect) const {
        return EffectColours[std::size_t(effect - kSingleColour)];
    }

    // True once after an effect's speed or colour changed: what a sender to the chip would
    // pick up.
    bool TakeSettingsChanged();

    bool Shown = false;
    std::int32_t SelectedSwatch = 1;
    std::int32_t CurrentEffect = kOff;
    std::array<Colour, kSwatchCount> Swatches{kWhite, kWhite, kWhite, kWhite,
                                              kWhite, kWhite, kWhite};
    std::array<std::uint8_t, 5> Speeds{1, 1, 1, 1, 1};
    std::array<Colour, 3> EffectColours{kWhite, kWhite, kWhite};
    std::int32_t Brightness = 1;  // 0 to 6
    Leds Addressed = Leds::All;
    bool Master = true;

  private:
    bool settingsChanged_ = false;
};

}  // namespace vocatra
