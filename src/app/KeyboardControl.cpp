/*
 * Drives the main window from the keyboard and the wheel by replaying pointer actions rather than
 * calling the features itself. Focus is kept as a control name in focused_ and looked up again on
 * every use through Reachable, so a control hidden or disabled since it was focused simply loses
 * the focus. Activation is split across KeyPress and KeyRelease: Press records pressed_ and sends
 * a pointer press at the control's middle, and the matching Release finishes it. Slider and
 * speaker moves end in PointerDispatch::DragTo after the same DeviceActive check a pointer drag
 * makes.
 */
#include "app/KeyboardControl.h"

#include <algorithm>
#include <cmath>

namespace vocatra {
namespace {

// Pixels a speaker icon moves per arrow key.
constexpr std::int32_t kSpeakerStep = 4;
// A page step is this many small steps.
constexpr std::int32_t kPageSteps = 4;

// Gives the drag mode DragTo needs: the control's slider kind first, and for a control without
// one, Speaker when its role is a speaker icon, else None.
DragState::Mode ModeOf(const InteractiveControl& item) {
    switch (item.Slider) {
        case SliderKind::EqBand:
            return DragState::EqBand;
        case SliderKind::D3Level:
            return DragState::D3Level;
        case SliderKind::MicGain:
            return DragState::MicGain;
        case SliderKind::None:
            break;
    }
    return item.Role == ControlRole::Speaker ? DragState::Speaker : DragState::None;
}

// Pixels per keyboard step: the travel span divided by its step count, rounded and never below
// one, so a step always moves. LowestTop 150, HighestTop 50 and 20 steps give 100 / 20 = 5; a zero
// span still gives 1, and a zero step count is raised to 1 before dividing.
std::int32_t StepPixels(const SliderTravel& travel) {
    const double span = travel.LowestTop - travel.HighestTop;
    return std::max<std::int32_t>(1, std::int32_t(std::lround(span / std::max(travel.Steps, 1))));
}

}  // namespace

std::vector<const InteractiveControl*> KeyboardControl::FocusOrder() const {
    std::vector<const InteractiveControl*> order;
    for (const InteractiveControl* item : ShownControls(p_.Window.Form())) {
        if (Target(p_.Window.Form(), *item)->Enabled) {
            order.push_back(item);
        }
    }
    return order;
}

const InteractiveControl* KeyboardControl::Focused() const {
    return Reachable(focused_);
}

// Searches all interactive controls by name; a name that is absent, has no target on the form or
// whose target is disabled yields null.
const InteractiveControl* KeyboardControl::Reachable(std::string_view control) const {
    for (const InteractiveControl& item : InteractiveControls()) {
        if (item.Control == control) {
            const Control* target = Target(p_.Window.Form(), item);
            return target != nullptr && target->Enabled ? &item : nullptr;
        }
    }
    return nullptr;
}

// Adding size before the modulo keeps the index non-negative for direction -1: with five controls,
// forward from 4 gives (4 + 1 + 5) % 5 = 0 and backward from 0 gives 4. With no reachable focus,
// forward starts at the first control and backward at the last.
bool KeyboardControl::MoveFocus(int direction) {
    const std::vector<const InteractiveControl*> order = FocusOrder();
    if (order.empty()) {
        return false;
    }
    const auto size = std::int64_t(order.size());
    const auto at = std::find(order.begin(), order.end(), Focused());
    std::int64_t next = 0;
    if (at != order.end()) {
        next = ((at - order.begin()) + direction + size) % size;
    } else if (direction < 0) {
        next = size - 1;
    }
    focused_ = order[std::size_t(next)]->Control;
    return true;
}

// Starts from the tab the window state reads as on, or from the first tab whatever the direction
// when none is, then focuses and clicks the chosen tab so the switch runs through the pointer's
// handling.
bool KeyboardControl::SwitchPage(int direction) {
    std::vector<const InteractiveControl*> tabs;
    for (const InteractiveControl* item : FocusOrder()) {
        if (item->Role == ControlRole::PageTab) {
            tabs.push_back(item);
        }
    }
    if (tabs.empty()) {
        return false;
    }
    const WindowState& state = p_.Window.State();
    const auto current = std::find_if(tabs.begin(), tabs.end(), [&](const InteractiveControl* tab) {
        return IsOn(p_.Window.Form(), state, *tab).value_or(false);
    });
    const auto size = std::int64_t(tabs.size());
    const std::int64_t index =
        current == tabs.end() ? 0 : ((current - tabs.begin()) + direction + size) % size;
    const InteractiveControl& chosen = *tabs[std::size_t(index)];
    focused_ = chosen.Control;
    Activate(chosen);
    return true;
}

// Returns true when a press is now pending, which is what lets Activate and KeyRelease follow with
// the matching Release.
bool KeyboardControl::Press(const InteractiveControl& item) {
    if (item.Role == ControlRole::Slider || item.Role == ControlRole::Speaker) {
        return false;  // these move; they have nothing to press
    }
    // Set before the check box return so Release can tell its own press from a stray key release.
    pressed_ = item.Control;
    if (item.Role == ControlRole::CheckBox) {
        return true;  // a check box acts on its release, as its click does
    }
    const Control* target = Target(p_.Window.Form(), item);
    if (target == nullptr) {
        pressed_.clear();
        return false;
    }
    // The middle of the target, e.g. Left 10 and Width 31 give x = 25, passed as both window and
    // screen point.
    const std::int32_t x = target->Left + target->Width / 2;
    const std::int32_t y = target->Top + target->Height / 2;
    p_.Pointer.Press(x, y, x, y);
    return true;
}

// Another control's release, or a second release of this one, does nothing.
void KeyboardControl::Release(const InteractiveControl& item) {
    if (pressed_ != item.Control) {
        return;
    }
    pressed_.clear();
    if (item.Role == ControlRole::CheckBox) {
        // The tick is the opposite of the box's Checked state as read at release time.
        p_.TickBee(!p_.Window.Form().Get(item.Control).Checked);
        return;
    }
    const Control* target = Target(p_.Window.Form(), item);
    if (target == nullptr) {
        // The press hid it (a warning, a page switch): the release still ends the press.
        p_.Pointer.Release(-1, -1);
        return;
    }
    const std::int32_t x = target->Left + target->Width / 2;
    const std::int32_t y = target->Top + target->Height / 2;
    p_.Pointer.Release(x, y);
}

void KeyboardControl::Activate(const InteractiveControl& item) {
    if (Press(item)) {
        Release(item);
    }
}

// A clamped position equal to the current one returns false, so a key at the end of travel reads
// as unused and the wheel loop stops.
bool KeyboardControl::MoveSliderTo(const InteractiveControl& item, std::int32_t top) {
    Control& slider = p_.Window.Form().Get(item.Control);
    const SliderTravel travel = TravelOf(p_.Window.Skin(), item.Slider);
    // Taking the max keeps the upper bound no smaller than the lower one, so std::clamp always
    // gets a valid range.
    top = std::clamp(top, travel.HighestTop, std::max(travel.LowestTop, travel.HighestTop));
    if (top == slider.Top) {
        return false;
    }
    // The slider stays put, yet the key counts as used because it raised the same warning a drag
    // would.
    if (!p_.DeviceActive) {
        p_.Pointer.ShowNoDeviceWarning();
        return true;
    }
    p_.Pointer.DragTo(ModeOf(item), slider, slider.Left, top);
    return true;
}

bool KeyboardControl::MoveSpeaker(const InteractiveControl& item, std::int32_t dx,
                                  std::int32_t dy) {
    if (!p_.DeviceActive) {
        p_.Pointer.ShowNoDeviceWarning();
        return true;
    }
    Control& icon = p_.Window.Form().Get(item.Control);
    p_.Pointer.DragTo(DragState::Speaker, icon, icon.Left + dx, icon.Top + dy);
    return true;
}

// Up is positive while tops grow downward, so steps are subtracted: with 5-pixel steps, one step
// up from top 100 asks for 95. A speaker icon moves 4 pixels per step, upward for positive steps.
bool KeyboardControl::Step(const InteractiveControl& item, std::int32_t steps) {
    if (item.Role == ControlRole::Speaker) {
        return MoveSpeaker(item, 0, -steps * kSpeakerStep);
    }
    if (item.Role != ControlRole::Slider) {
        return false;
    }
    const std::int32_t top = p_.Window.Form().Get(item.Control).Top;
    return MoveSliderTo(item, top - steps * StepPixels(TravelOf(p_.Window.Skin(), item.Slider)));
}

bool KeyboardControl::SliderKey(const InteractiveControl& item, FormKey key) {
    const SliderTravel travel = TravelOf(p_.Window.Skin(), item.Slider);
    switch (key) {
        case FormKey::Up:
            return Step(item, 1);
        case FormKey::Down:
            return Step(item, -1);
        case FormKey::PageUp:
            return Step(item, kPageSteps);
        case FormKey::PageDown:
            return Step(item, -kPageSteps);
        case FormKey::Home:  // the lowest value, as a slider's minimum
            return MoveSliderTo(item, travel.LowestTop);
        case FormKey::End:
            return MoveSliderTo(item, travel.HighestTop);
        default:
            return false;
    }
}

// Focus and page keys act whatever is focused and Escape is always used; arrows move a focused
// speaker icon; otherwise Left and Right switch pages and the remaining keys go to a focused
// slider.
bool KeyboardControl::KeyPress(FormKey key) {
    const InteractiveControl* focused = Focused();
    switch (key) {
        case FormKey::NextControl:
            return MoveFocus(1);
        case FormKey::PreviousControl:
            return MoveFocus(-1);
        case FormKey::NextPage:
            return SwitchPage(1);
        case FormKey::PreviousPage:
            return SwitchPage(-1);
        case FormKey::Escape:
            // As the close button does; a skin without one still lets the window go.
            if (const InteractiveControl* close = Reachable("CloseImage")) {
                Activate(*close);
            } else {
                p_.Host.HideToTray();
            }
            return true;
        case FormKey::Activate:
            // Only the press happens here; KeyRelease sends the release, so holding the key holds
            // the button down.
            return focused != nullptr && Press(*focused);
        default:
            break;
    }
    if (focused != nullptr && focused->Role == ControlRole::Speaker) {
        // Arrows move a speaker icon in the field, every way.
        const std::int32_t dx = key == FormKey::Left    ? -kSpeakerStep
                                : key == FormKey::Right ? kSpeakerStep
                                                        : 0;
        const std::int32_t dy = key == FormKey::Up     ? -kSpeakerStep
                                : key == FormKey::Down ? kSpeakerStep
                                                       : 0;
        if (dx != 0 || dy != 0) {
            return MoveSpeaker(*focused, dx, dy);
        }
    }
    // Left and Right switch pages even with a slider focused; sliders answer only the vertical and
    // page keys.
    if (key == FormKey::Left || key == FormKey::Right) {
        return SwitchPage(key == FormKey::Right ? 1 : -1);
    }
    return focused != nullptr && focused->Role == ControlRole::Slider && SliderKey(*focused, key);
}

void KeyboardControl::KeyRelease(FormKey key) {
    if (key != FormKey::Activate || pressed_.empty()) {
        return;
    }
    for (const InteractiveControl& item : InteractiveControls()) {
        if (item.Control == pressed_) {
            Release(item);
            return;
        }
    }
}

// Returns true once a slider is chosen and notches is nonzero, even when it was already at its end
// and nothing moved.
bool KeyboardControl::Wheel(std::int32_t notches, std::int32_t x, std::int32_t y) {
    FormModel& form = p_.Window.Form();
    const InteractiveControl* slider = nullptr;
    if (const Control* hit = form.ControlAt(x, y)) {
        // A slider, or its track: the tracks carry the slider's Tag plus 100 or 200.
        for (const InteractiveControl& item : InteractiveControls()) {
            if (item.Role != ControlRole::Slider) {
                continue;
            }
            const std::int32_t tag = form.Get(item.Control).Tag;
            if (item.Control == hit->Name || hit->Tag == tag + 100 || hit->Tag == tag + 200) {
                slider = &item;
                break;
            }
        }
    }
    if (slider == nullptr) {
        slider = Focused();
    }
    if (slider == nullptr || slider->Role != ControlRole::Slider || notches == 0) {
        return false;
    }
    // One step, and one command, per notch.
    const std::int32_t direction = notches > 0 ? 1 : -1;
    // i walks toward notches by the sign, so -3 runs three downward steps. The loop stops at the
    // end of travel, where Step returns false, or after one step without a device, so the warning
    // shows once.
    for (std::int32_t i = 0; i != notches; i += direction) {
        if (!Step(*slider, direction) || !p_.DeviceActive) {
            break;
        }
    }
    return true;
}

}  // namespace vocatra
