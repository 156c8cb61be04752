#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/FormHost.h"
#include "app/InteractiveControls.h"
#include "app/PointerDispatch.h"
#include "app/SkinnedWindow.h"

namespace vocatra {

// The keys the main window answers.
enum class FormKey {
    NextControl,      // Tab
    PreviousControl,  // Shift+Tab
    NextPage,         // Ctrl+Tab
    PreviousPage,     // Ctrl+Shift+Tab
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Activate,  // Space, Return
    Escape,
};

// The main window without the pointer: keyboard focus over the shown page's visible, enabled
// controls, and what each key does. Presses go through the pointer's own dispatch at the
// control's middle, and slider steps through the drag's, so guards, warnings and the traffic
// to the chip are those of the pointer.
class KeyboardControl {
  public:
    struct Parts {
        SkinnedWindow& Window;
        PointerDispatch& Pointer;
        FormHost& Host;
        const bool& DeviceActive;
        std::function<void(bool)> TickBee;  // the Bee box ticked or unticked
    };

    explicit KeyboardControl(Parts parts) : p_(std::move(parts)) {}

    // The controls that take the focus now, in reading order.
    std::vector<const InteractiveControl*> FocusOrder() const;
    // The focused control; none until the keyboard chose one or when it is no longer reachable.
    const InteractiveControl* Focused() const;
    void Focus(const InteractiveControl& item) { focused_ = item.Control; }

    // True when the key was used. Activate presses on the key's press and releases on its
    // release; the other keys act on the press.
    bool KeyPress(FormKey key);
    void KeyRelease(FormKey key);
    // Mouse wheel notches (up is positive) over a point of the window: they move the slider
    // under the pointer, else the focused one.
    bool Wheel(std::int32_t notches, std::int32_t x, std::int32_t y);

    // A press and release of a control, as a click.
    void Activate(const InteractiveControl& item);
    // Moves a slider by keyboard steps (up is positive), or a speaker icon by pixels.
    bool Step(const InteractiveControl& item, std::int32_t steps);

  private:
    // The control of that name when it takes the focus now.
    const InteractiveControl* Reachable(std::string_view control) const;
    bool Press(const InteractiveControl& item);
    void Release(const InteractiveControl& item);
    bool MoveFocus(int direction);
    bool SwitchPage(int direction);
    bool MoveSliderTo(const InteractiveControl& item, std::int32_t top);
    bool MoveSpeaker(const InteractiveControl& item, std::int32_t dx, std::int32_t dy);
    bool SliderKey(const InteractiveControl& item, FormKey key);

    Parts p_;
    std::string focused_;
    std::string pressed_;  // the control held down by Activate
};

}  // namespace vocatra
