#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/FormModel.h"
#include "ui/LanguageTable.h"
#include "ui/SkinTable.h"
#include "ui/WindowState.h"

namespace vocatra {

// What a control is to someone who reaches it without the pointer.
enum class ControlRole {
    Button,    // acts while pressed or when released
    Toggle,    // on or off
    Choice,    // one of a group (presets, rooms)
    PageTab,   // shows a page
    Slider,    // a vertical knob on a track
    Speaker,   // a speaker icon moved in the field
    CheckBox,  // a plain check box child window
};

// The kinds of sliders, each with its own travel.
enum class SliderKind { None, EqBand, D3Level, MicGain };

// One control the user acts on: the picture (or check box) that takes the press, the label
// that names it, and a short text for a tooltip, from the language pack when it has one.
struct InteractiveControl {
    std::string_view Control;
    ControlRole Role;
    std::string_view Caption;     // the label naming it; empty when it has none
    std::u16string_view TipKey;   // optional language key of the tooltip
    std::u16string_view TipText;  // built-in English tooltip and fallback name
    SliderKind Slider = SliderKind::None;
};

// Every interactive control of the main window in reading order: the page tabs, the pages,
// the left column and the window buttons.
std::span<const InteractiveControl> InteractiveControls();

// The control that is acted on: the picture while it is shown, else its caption label while
// that is shown (a skin may draw a button as text only), else none.
const Control* Target(const FormModel& form, const InteractiveControl& item);

// The interactive controls shown now, in reading order, disabled ones included.
std::vector<const InteractiveControl*> ShownControls(const FormModel& form);

// The name a screen reader says: the caption when one is shown, else the tooltip text.
std::u16string ControlName(const FormModel& form, const LanguageTable& language,
                           const InteractiveControl& item);
// A language pack's text for a key, else the built-in English.
std::u16string PackText(const LanguageTable& language, std::u16string_view key,
                        std::u16string_view english);
// The tooltip text: the language pack's when it has one, else the built-in English.
std::u16string TipText(const LanguageTable& language, const InteractiveControl& item);
// The tooltip shown over a point: only for a control that shows no caption.
std::optional<std::u16string> TooltipAt(FormModel& form, const LanguageTable& language,
                                        std::int32_t x, std::int32_t y);
// The interactive control whose picture or caption label is the topmost at a point.
const InteractiveControl* InteractiveAt(FormModel& form, std::int32_t x, std::int32_t y);

// Whether a toggle, choice, tab or check box is on now; none for other roles.
std::optional<bool> IsOn(const FormModel& form, const WindowState& state,
                         const InteractiveControl& item);

// A slider's place as a value the user knows: decibels for a band, the gain in percent, the
// 3D level.
struct SliderValue {
    double Value = 0;
    double Minimum = 0;
    double Maximum = 0;
};
// The top of a slider at each end of its travel, highest value first.
struct SliderTravel {
    std::int32_t HighestTop = 0;
    std::int32_t LowestTop = 0;
    std::int32_t Steps = 1;  // keyboard steps over the whole travel
};
SliderTravel TravelOf(const SkinTable& skin, SliderKind kind);
SliderValue ValueOf(const FormModel& form, const SkinTable& skin, const InteractiveControl& item);
// The value as the window shows it and a screen reader says it: "+6.0 dB", "75 %", "12".
std::u16string ValueText(const InteractiveControl& item, const SliderValue& value);

}  // namespace vocatra
