/*
 * Keeps a static table of every control in the main window that a user can act on. Functions
 * answer questions about these controls from the current form, skin and state: which controls are
 * shown, which control takes the action, the name a screen reader says, the tooltip, whether a
 * control is on, and a slider's value. Texts come from the language pack and fall back to the
 * built-in English through PackText. A slider's value is derived from its knob's Top within the
 * travel from TravelOf, then formatted by ValueText. Nothing is cached, and the pointers returned
 * point into the static table.
 */
#include "app/InteractiveControls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "features/SliderMath.h"

namespace vocatra {
namespace {

using R = ControlRole;
using S = SliderKind;

// The order is reading order and matters: ShownControls keeps it, InteractiveAt returns the first
// entry whose name matches, and EqCurve's BandsShown gives the EqBand sliders their frequencies in
// this order. An empty Caption marks a control without a label. The check box names itself as its
// caption, and its role keeps it out of the caption rules.
constexpr InteractiveControl kControls[] = {
    {"PageEQImage", R::PageTab, "PageEQLabel", u"LabelTipPageEQ", u"Equalizer page"},
    {"PageEffectImage", R::PageTab, "PageEffectLabel", u"LabelTipPageEffect", u"Effects page"},
    {"PageMicImage", R::PageTab, "PageMicLabel", u"LabelTipPageMic", u"Microphone page"},
    {"PageVirtual7p1Image", R::PageTab, "PageVirtual7p1Label", u"LabelTipPageVirtual7ch1",
     u"Virtual 7.1 page"},
    {"PageLEDImage", R::Button, "PageLEDLabel", u"LabelTipPageLED", u"LED lighting"},
    // Equalizer page.
    {"EQEQENImage", R::Toggle, "EQEQENLabel", u"LabelTipEQEnable", u"Equalizer on or off"},
    {"EQ3DENImage", R::Toggle, "EQ3DENLabel", u"LabelTipEQ3DEnable", u"3D sound on or off"},
    {"EQResetImage", R::Button, "EQResetLabel", u"LabelTipEQReset", u"Reset the equalizer"},
    {"EQ60HzSliderImage", R::Slider, "EQ60HzLabel", u"LabelTipEQ60Hz", u"60 Hz band", S::EqBand},
    {"EQ300HzSliderImage", R::Slider, "EQ300HzLabel", u"LabelTipEQ300Hz", u"300 Hz band",
     S::EqBand},
    {"EQ1200HzSliderImage", R::Slider, "EQ1200HzLabel", u"LabelTipEQ1200Hz", u"1.2 kHz band",
     S::EqBand},
    {"EQ3600HzSliderImage", R::Slider, "EQ3600HzLabel", u"LabelTipEQ3600Hz", u"3.6 kHz band",
     S::EqBand},
    {"EQ12000HzSliderImage", R::Slider, "EQ12000HzLabel", u"LabelTipEQ12000Hz", u"12 kHz band",
     S::EqBand},
    {"EQS1Image", R::Choice, "EQS1Label", u"LabelTipEQS1", u"Preset 1"},
    {"EQS2Image", R::Choice, "EQS2Label", u"LabelTipEQS2", u"Preset 2"},
    {"EQS3Image", R::Choice, "EQS3Label", u"LabelTipEQS3", u"Preset 3"},
    {"EQS4Image", R::Choice, "EQS4Label", u"LabelTipEQS4", u"Preset 4"},
    // 3D controls, shown only by a skin that gives them pictures.
    {"D3FBMImage", R::Toggle, "D3FBMLabel", u"LabelTip3DFBM", u"3D front and back mode"},
    {"D3AlphaImage", R::Button, "", u"LabelTip3DAlpha", u"Alpha link mode"},
    {"D3BetaImage", R::Button, "", u"LabelTip3DBeta", u"Beta link mode"},
    {"D3LAlphaSliderImage", R::Slider, "", u"LabelTip3DLeftAlpha", u"Left alpha level", S::D3Level},
    {"D3LBetaSliderImage", R::Slider, "", u"LabelTip3DLeftBeta", u"Left beta level", S::D3Level},
    {"D3RAlphaSliderImage", R::Slider, "", u"LabelTip3DRightAlpha", u"Right alpha level",
     S::D3Level},
    {"D3RBetaSliderImage", R::Slider, "", u"LabelTip3DRightBeta", u"Right beta level", S::D3Level},
    {"D3ResetImage", R::Button, "D3ResetLabel", u"LabelTip3DReset", u"Reset the 3D effect"},
    // Effects page.
    {"EffectButtonNonImage", R::Choice, "EffectNonLabel", u"LabelTipEffectNothing", u"No effect"},
    {"EffectButtonTheaterImage", R::Choice, "EffectTheaterLabel", u"LabelTipEffectTheater",
     u"Theater"},
    {"EffectButtonBathroomImage", R::Choice, "EffectBathroomLabel", u"LabelTipEffectBathroom",
     u"Bathroom"},
    {"EffectButtonLivingroomImage", R::Choice, "EffectLivingroomLabel", u"LabelTipEffectLivingroom",
     u"Living room"},
    {"EffectButtonStoneGalleryImage", R::Choice, "EffectStoneGalleryLabel",
     u"LabelTipEffectStoneGallery", u"Stone gallery"},
    // Microphone page.
    {"MicBoostImage", R::Toggle, "MicBoostLabel", u"LabelTipMicBoost", u"Microphone boost"},
    {"MicMuteImage", R::Toggle, "MicMuteLabel", u"LabelTipMicMute", u"Mute the microphone"},
    {"MicSliderImage", R::Slider, "MicGainLabel", u"LabelTipMicGain", u"Microphone gain",
     S::MicGain},
    // Virtual 7.1 page.
    {"VirtualEnableImage", R::Toggle, "VirtualENLabel", u"LabelTip7ch1Enable",
     u"Virtual 7.1 on or off"},
    // The angles grow while "clockwise" turns, which the field draws counter-clockwise.
    {"VirtualClockwiseImage", R::Toggle, "VirtualClockwiseLabel", u"LabelTipVirtualClockwise",
     u"Turn the speakers counter-clockwise on the screen"},
    {"VirtualCounterclockwiseImage", R::Toggle, "VirtualCounterclockwiseLabel",
     u"LabelTipVirtualCounterclockwise", u"Turn the speakers clockwise on the screen"},
    {"VirtualNarrowImage", R::Toggle, "VirtualNarrowLabel", u"LabelTipVirtualNarrow",
     u"Draw the speakers in"},
    {"VirtualEnlargeImage", R::Toggle, "VirtualEnlargeLabel", u"LabelTipVirtualEnlarge",
     u"Spread the speakers out"},
    {"VirtualResetImage", R::Button, "VirtualResetLabel", u"LabelTip7ch1Reset",
     u"Put the speakers back"},
    {"VirtualLImage", R::Speaker, "", u"LabelTipSpeakerL", u"Front left speaker"},
    {"VirtualCImage", R::Speaker, "", u"LabelTipSpeakerC", u"Centre speaker"},
    {"VirtualRImage", R::Speaker, "", u"LabelTipSpeakerR", u"Front right speaker"},
    {"VirtualLSImage", R::Speaker, "", u"LabelTipSpeakerLS", u"Side left speaker"},
    {"VirtualRSImage", R::Speaker, "", u"LabelTipSpeakerRS", u"Side right speaker"},
    {"VirtualLBImage", R::Speaker, "", u"LabelTipSpeakerLB", u"Back left speaker"},
    {"VirtualRBImage", R::Speaker, "", u"LabelTipSpeakerRB", u"Back right speaker"},
    {"VirtualSUBImage", R::Speaker, "", u"LabelTipSpeakerSUB", u"Subwoofer"},
    {"BeeCheckBox", R::CheckBox, "BeeCheckBox", u"LabelTipBee",
     u"Test tone: a bee circles the listener"},
    // The left column and the window buttons.
    {"LEDImage", R::Button, "", u"LabelTipLED", u"LED light (lit while pressed)"},
    {"Menu1Image", R::Button, "Menu1Label", u"LabelTipMenu1", u"Save a profile"},
    {"Menu2Image", R::Button, "Menu2Label", u"LabelTipMenu2", u"Load a profile"},
    {"Menu3Image", R::Button, "Menu3Label", u"LabelTipMenu3", u"About Vocatra"},
    {"MinimizeImage", R::Button, "", u"LabelTipMinimize", u"Minimize"},
    {"CloseImage", R::Button, "", u"LabelTipClose", u"Hide to the notification area"},
};

bool Shown(const Control* control) {
    // A missing control counts as hidden.
    return control != nullptr && control->Visible;
}

// The caption label while it shows a text.
const Control* ShownCaption(const FormModel& form, const InteractiveControl& item) {
    // A check box carries its own text, so it has no separate caption label.
    if (item.Caption.empty() || item.Role == ControlRole::CheckBox) {
        return nullptr;
    }
    const Control* label = form.Find(item.Caption);
    // A shown label with no text counts as no caption, so the name falls back to the tooltip text.
    return Shown(label) && !label->Caption.empty() ? label : nullptr;
}

}  // namespace

std::span<const InteractiveControl> InteractiveControls() {
    // The span views the static table, so the span and any pointer into it stay valid for the
    // whole run.
    return kControls;
}

const Control* Target(const FormModel& form, const InteractiveControl& item) {
    const Control* control = form.Find(item.Control);
    if (Shown(control)) {
        return control;
    }
    return ShownCaption(form, item);
}

std::vector<const InteractiveControl*> ShownControls(const FormModel& form) {
    std::vector<const InteractiveControl*> shown;
    for (const InteractiveControl& item : kControls) {
        if (Target(form, item) != nullptr) {
            shown.push_back(&item);
        }
    }
    return shown;
}

std::u16string PackText(const LanguageTable& language, std::u16string_view key,
                        std::u16string_view english) {
    // An entry whose text is empty counts as missing, so the English text is used.
    const std::u16string& text = language.Entry(key).Text;
    return text.empty() ? std::u16string(english) : text;
}

std::u16string TipText(const LanguageTable& language, const InteractiveControl& item) {
    return PackText(language, item.TipKey, item.TipText);
}

std::u16string ControlName(const FormModel& form, const LanguageTable& language,
                           const InteractiveControl& item) {
    // A check box is named by its own caption, or by the tooltip text when that caption is empty.
    if (item.Role == ControlRole::CheckBox) {
        const Control& box = form.Get(item.Control);
        return box.Caption.empty() ? TipText(language, item) : box.Caption;
    }
    const Control* caption = ShownCaption(form, item);
    return caption != nullptr ? caption->Caption : TipText(language, item);
}

const InteractiveControl* InteractiveAt(FormModel& form, std::int32_t x, std::int32_t y) {
    const Control* hit = form.ControlAt(x, y);
    if (hit == nullptr) {
        return nullptr;
    }
    for (const InteractiveControl& item : kControls) {
        // The hit is matched by name against both the picture and the caption label, so pointing
        // at a label finds its control. The empty-caption check keeps an unlabelled control from
        // matching a hit whose name is empty.
        if (item.Control == hit->Name || (!item.Caption.empty() && item.Caption == hit->Name)) {
            return &item;
        }
    }
    return nullptr;
}

std::optional<std::u16string> TooltipAt(FormModel& form, const LanguageTable& language,
                                        std::int32_t x, std::int32_t y) {
    const InteractiveControl* item = InteractiveAt(form, x, y);
    // A control that shows its caption gets no tooltip.
    if (item == nullptr || ShownCaption(form, *item) != nullptr) {
        return std::nullopt;
    }
    return TipText(language, *item);
}

std::optional<bool> IsOn(const FormModel& form, const WindowState& state,
                         const InteractiveControl& item) {
    const SoundSettings& s = state.Settings;
    const std::string_view name = item.Control;
    if (item.Role == ControlRole::CheckBox) {
        // A check box's state is read from the form rather than from the settings.
        return form.Get(name).Checked;
    }
    if (item.Role != ControlRole::Toggle && item.Role != ControlRole::Choice &&
        item.Role != ControlRole::PageTab) {
        return std::nullopt;
    }
    // The other roles are mapped through the control's Tag in the form to a setting or a
    // speaker-motion flag. A tag not listed gives none, even for a toggle.
    const std::int32_t tag = form.Get(name).Tag;
    switch (tag) {
        case 7:
            return s.EqEnabled != 0;
        case 8:
            return s.Enabled3D != 0;
        case 13:
            return s.Fbm != 0;
        case 21:
            return s.MicBoost != 0;
        case 22:
            return s.MicMute != 0;
        case 23:
            return s.CurrentPage == 1;
        case 25:
            return s.CurrentPage == 2;
        case 26:
            return s.CurrentPage == 3;
        case 27:
            return s.CurrentPage == 4;
        case 47:
            return s.Virtual71Enabled != 0;
        case 49:
            return state.Speakers.RotateCw;
        case 50:
            return state.Speakers.RotateCcw;
        case 52:
            return state.Speakers.SpreadNarrow;
        case 53:
            return state.Speakers.SpreadEnlarge;
        default:
            break;
    }
    // Tags 9 to 12 are presets 1 to 4; for example, tag 11 is on while preset 3 is current.
    if (tag >= 9 && tag <= 12) {
        return s.CurrentPreset == tag - 8;
    }
    // Tags 16 to 20 are effects 1 to 5; for example, tag 18 is on while effect 3 is current.
    if (tag >= 16 && tag <= 20) {
        return s.CurrentEffect == tag - 15;
    }
    return std::nullopt;
}

// Each travel runs from the knob's top at its highest value down to its top at its lowest. A
// negative skin travel is taken as 0, so LowestTop is never above HighestTop. SliderKind::None
// gives the default travel: zero length and one step.
SliderTravel TravelOf(const SkinTable& skin, SliderKind kind) {
    switch (kind) {
        case SliderKind::EqBand:
            // Steps of about 1 dB.
            return {skin.EqSliderTop, skin.EqSliderTop + std::max(skin.EqSliderTravel, 0), 24};
        case SliderKind::D3Level:
            return {kD3SliderHighestTop, kD3SliderLowestTop, 15};
        case SliderKind::MicGain:
            // Steps of 5 %.
            return {skin.MicSliderTop, skin.MicSliderTop + std::max(skin.MicSliderTravel, 0), 20};
        case SliderKind::None:
            break;
    }
    return {};
}

SliderValue ValueOf(const FormModel& form, const SkinTable& skin, const InteractiveControl& item) {
    const SliderTravel travel = TravelOf(skin, item.Slider);
    const std::int32_t top = form.Get(item.Control).Top;
    // A span of at least 1 keeps a zero-length travel from dividing by zero.
    const double span = std::max(travel.LowestTop - travel.HighestTop, 1);
    // 1 at the top of the travel, 0 at its bottom.
    const double height = std::clamp((travel.LowestTop - top) / span, 0.0, 1.0);
    switch (item.Slider) {
        // Example: a travel from 100 to 196 with the knob's top at 124 gives height (196 − 124) /
        // 96 = 0.75. That is 0.75 × 24 − 12 = +6.0 dB for a band, rounded to tenths, or 75 % for
        // the gain.
        case SliderKind::EqBand:
            return {std::round((height * 24 - 12) * 10) / 10, -12, 12};
        case SliderKind::D3Level:
            // The 3D level comes from the knob's top through the skin's D3 travel, not from
            // height.
            return {double(D3LevelFromTop(top, skin.D3Travel)), 0, 15};
        case SliderKind::MicGain:
            return {std::round(height * 100), 0, 100};
        case SliderKind::None:
            break;
    }
    return {};
}

std::u16string ValueText(const InteractiveControl& item, const SliderValue& value) {
    // The text is formatted as ASCII into a 32-byte buffer, then widened one char to one char16_t.
    char text[32];
    switch (item.Slider) {
        case SliderKind::EqBand:
            // Only positive gains get a '+'. Negative gains carry the minus that printf writes
            // itself, and 0 shows as "0.0 dB".
            std::snprintf(text, sizeof text, "%s%.1f dB", value.Value > 0 ? "+" : "", value.Value);
            break;
        case SliderKind::MicGain:
            std::snprintf(text, sizeof text, "%.0f %%", value.Value);
            break;
        default:
            std::snprintf(text, sizeof text, "%.0f", value.Value);
            break;
    }
    const std::string_view ascii(text);
    return {ascii.begin(), ascii.end()};
}

}  // namespace vocatra
