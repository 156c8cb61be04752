/*
 * Maps numeric control tags to the picture control, the two skin entries and the label colour
 * entry of each two-state control, and shows a state on them through a WindowFace. ToggleState
 * looks the tag up, shows the on or off picture and, for rows with a label, the pressed or
 * released colour, then flips the caller's state to 0 or 1. ShowState reuses it by handing over a
 * copy holding the opposite of the wanted state, so the caller's value is left alone.
 * ShowStateInPlace wraps ShowState and puts the picture control's visibility back afterwards. A
 * tag missing from the table makes all three do nothing.
 */
#include "ui/TwoStateControls.h"

#include <string_view>

namespace vocatra {
namespace {

// One row per two-state control: Tag is the number callers pass, Picture names the form's picture
// control, and OffKey and OnKey are the skin entries shown for each state.
struct TwoStateControl {
    std::int32_t Tag;
    std::string_view Picture;
    std::u16string_view OffKey;
    std::u16string_view OnKey;
    std::string_view Label;         // empty: no label colour
    std::u16string_view ColourKey;  // the language entry giving the label's colours
};

// Find returns the first row with a matching tag, so tags must be unique. Tag 51 has an empty
// Label and ColourKey, so toggling it changes only its picture.
constexpr TwoStateControl kTwoStateControls[] = {
    {7, "EQEQENImage", u"EQEQENImageUp", u"EQEQENImageDown", "EQEQENLabel", u"LabelEQEnable"},
    {8, "EQ3DENImage", u"EQ3DENImageUp", u"EQ3DENImageDown", "EQ3DENLabel", u"LableEQ3DEnable"},
    {13, "D3FBMImage", u"D3FBMImageUp", u"D3FBMImageDown", "D3FBMLabel", u"Label3DFBM"},
    {21, "MicBoostImage", u"MicBoostImageUp", u"MicBoostImageDown", "MicBoostLabel",
     u"LabelMicBoost"},
    {22, "MicMuteImage", u"MicMuteImageUp", u"MicMuteImageDown", "MicMuteLabel", u"LabelMicMute"},
    {47, "VirtualEnableImage", u"VirtualEnableImageUp", u"VirtualEnableImageDown", "VirtualENLabel",
     u"Label7ch1Enable"},
    {49, "VirtualClockwiseImage", u"VirtualClockwiseUpImage", u"VirtualClockwiseDownImage",
     "VirtualClockwiseLabel", u"LabelVirtualClockwise"},
    {50, "VirtualCounterclockwiseImage", u"VirtualCounterclockwiseUpImage",
     u"VirtualCounterclockwiseDownImage", "VirtualCounterclockwiseLabel",
     u"LabelVirtualCounterclockwise"},
    {51, "LEDImage", u"LedImageUp", u"LedImageDown", "", u""},
    {52, "VirtualNarrowImage", u"VirtualNarrowUpImage", u"VirtualNarrowDownImage",
     "VirtualNarrowLabel", u"LabelVirtualNarrow"},
    {53, "VirtualEnlargeImage", u"VirtualEnlargeUpImage", u"VirtualEnlargeDownImage",
     "VirtualEnlargeLabel", u"LabelVirtualEnlarge"},
    {54, "DeviceInImage", u"DeviceActiveUpImage", u"DeviceActiveDownImage", "DeviceInLabel",
     u"DeviceInLabel"},
    {55, "DeviceOutImage", u"DeviceUnActiveUpImage", u"DeviceUnActiveDownImage", "DeviceOutLabel",
     u"DeviceOutLabel"},
};

// A plain linear search over the table, returning nullptr for an unknown tag, which every caller
// treats as nothing to do.
const TwoStateControl* Find(std::int32_t tag) {
    for (const auto& control : kTwoStateControls) {
        if (control.Tag == tag) {
            return &control;
        }
    }
    return nullptr;
}

}  // namespace

void ToggleState(WindowFace& face, std::int32_t tag, std::int32_t& state) {
    const TwoStateControl* control = Find(tag);
    if (control == nullptr) {
        return;
    }
    // Any nonzero state counts as on: a state of 5 turns the control off and is stored as 0.
    const bool turnOn = state == 0;
    // A picture that cannot be loaded keeps the control as it was; the state still flips.
    (void)face.ShowPicture(control->Picture, turnOn ? control->OnKey : control->OffKey, true);
    // Rows with an empty Label, such as tag 51, skip the colour change.
    if (!control->Label.empty()) {
        face.ShowLabelColour(control->Label, control->ColourKey, turnOn);
    }
    state = turnOn ? 1 : 0;
}

void ShowState(WindowFace& face, std::int32_t tag, std::int32_t state) {
    // For example, state 1 gives opposite 0, so ToggleState shows the on picture and flips the
    // local copy, which is then dropped.
    std::int32_t opposite = state == 0 ? 1 : 0;
    ToggleState(face, tag, opposite);
}

void ShowStateInPlace(WindowFace& face, std::int32_t tag, std::int32_t state) {
    const TwoStateControl* control = Find(tag);
    if (control == nullptr) {
        return;
    }
    // The reference is taken before ShowState runs and relies on Get keeping it valid across that
    // call.
    Control& picture = face.Form().Get(control->Picture);
    const bool shown = picture.Visible;
    ShowState(face, tag, state);
    // Whatever ShowState did to the picture's visibility is undone, so only its image and label
    // colour change.
    picture.Visible = shown;
}

}  // namespace vocatra
