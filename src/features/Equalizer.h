#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "features/ChipCommands.h"
#include "ui/WindowFace.h"

namespace vocatra {

// The five-band equalizer with its four presets, EQ-EN, 3D-EN and reset: slider positions to
// band values and back, the presets in the configuration image, and which chip commands run.
class Equalizer {
  public:
    Equalizer(ChipCommands& chip, ChipMemory& memory, SoundSettings& settings, WindowFace& face)
        : chip_(chip), memory_(memory), settings_(settings), face_(face) {}

    // Every preset flat, every slider in the middle, EQ-EN off.
    void StartUp();

    // Band k's slider was moved: write its value, keep it in the current preset.
    void SetBandFromSlider(int band);
    // Unpacks preset n and puts sliders, bar-downs and value labels where its values say.
    void ShowEqSliders(int preset);
    void ToggleEqEnable();
    void Toggle3dEnable();
    void SelectPreset(int preset);

    // What a reset needs from outside the equalizer.
    struct ResetContext {
        bool UseDefaultProfile = false;  // the configuration's [Version] DefaultIni is not 0
        bool DeviceActive = false;
        // Applies the default profile's line of the current preset; none while the profile
        // files are not part of the program.
        std::function<void()> ApplyDefaultPresetLine;
    };
    void EqReset(const ResetContext& context);

    std::array<std::array<std::int32_t, 5>, 4> SliderOffsets{};

  private:
    // Puts sliders, bar-downs and value labels where preset n's values say.
    void PlaceEqSliders(int preset);
    std::int32_t SliderTop() const;
    std::int32_t Travel() const;
    std::uint16_t ValueFromSlider(int band);

    ChipCommands& chip_;
    ChipMemory& memory_;
    SoundSettings& settings_;
    WindowFace& face_;
};

// Picture controls of band k's slider and bar, and its value label.
std::string_view EqSliderName(int band);
std::string_view EqBarDownName(int band);

}  // namespace vocatra
