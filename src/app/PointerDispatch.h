#pragma once

#include <cstdint>
#include <string>

#include "app/FormHost.h"
#include "app/Profiles.h"
#include "app/SkinnedWindow.h"
#include "features/Environment.h"
#include "features/Equalizer.h"
#include "features/LedSwitch.h"
#include "features/Microphone.h"
#include "features/SpeakerField.h"
#include "features/TestTone.h"
#include "features/ThreeD.h"

namespace vocatra {

// The drag in progress: what was pressed, where, and how it moves.
struct DragState {
    enum Mode { None = 0, EqBand = 1, MicGain = 2, Speaker = 3, D3Level = 4 };

    bool Active = false;
    std::int32_t PressX = 0;  // screen coordinates of the press
    std::int32_t PressY = 0;
    std::string Control;
    std::int32_t StartLeft = 0;
    std::int32_t StartTop = 0;
    Mode DragMode = None;
};

// Everything the pointer does on the main window: presses and releases dispatched by the
// controls' Tags, the page tabs, the window drag, and the application-wide handling of the
// sliders and speaker icons, which keep following the pointer outside the window.
class PointerDispatch {
  public:
    struct Parts {
        SkinnedWindow& Window;
        FormHost& Host;
        Equalizer& Eq;
        ThreeD& D3;
        Environment& Effects;
        ChipCommands& Chip;
        SpeakerField& Speakers;
        TestTone& Tone;
        Profiles& ProfileFiles;
        LedSwitch& Led;
        Microphone& Mic;
        const AppConfig& Config;
        const bool& DeviceActive;
        std::function<void()> EqReset;
    };

    explicit PointerDispatch(Parts parts) : p_(std::move(parts)) {}

    void Press(std::int32_t x, std::int32_t y, std::int32_t screenX, std::int32_t screenY);
    void Move(std::int32_t screenX, std::int32_t screenY);
    void Release(std::int32_t x, std::int32_t y);
    // Puts a dragged control at a place, as one pointer move of a drag in that mode does:
    // clamped to its travel, then one command to the chip or the driver.
    void DragTo(DragState::Mode mode, Control& control, std::int32_t left, std::int32_t top);

    void OnImageMouseDown(Control& picture);
    void OnImageMouseUp(Control& picture);
    void OnLabelPageMouseDown(Control& label);
    void ShowPageButtons(std::int32_t index);
    // The text of the box a locked control shows.
    std::u16string NoDeviceMessage() const;
    void ShowNoDeviceWarning();

    const DragState& Drag() const { return drag_; }

  private:
    void PressAtPoint(std::int32_t x, std::int32_t y, std::int32_t screenX, std::int32_t screenY);
    void StartDrag(const Control& control, DragState::Mode mode);
    void JumpSlider(std::string_view slider, std::int32_t y, std::int32_t top, std::int32_t travel);
    void Click(const Control& control);
    bool TestToneRunning() const;
    void Momentary(const Control& picture, bool down);

    Parts p_;
    DragState drag_;
    std::string pressed_;  // the control that took the last press, empty when none
};

}  // namespace vocatra
