/*
 * Keeps the equalizer's five band sliders, its four presets in the configuration image and the
 * chip's EQ and 3D switches in step. A slider move becomes a band value through SliderMath and
 * goes to the chip. That value is then packed into the current preset. Showing a preset does the
 * reverse: it unpacks the preset into memory_.Eq and lays out the sliders, bar-downs and hex value
 * labels from it, while SliderOffsets keeps each preset's pixel offsets. StartUp must run first,
 * because it initialises the image and stores the flat block into presets 1 to 4. The EQ and 3D
 * toggles share one engine-switch command: EQ-EN drives it only while 3D is off, and 3D-EN only
 * while EQ is off.
 */
#include "features/Equalizer.h"

#include <cstdio>

#include "features/SliderMath.h"
#include "ui/TwoStateControls.h"

namespace vocatra {
namespace {

// Tags of the EQ-EN and 3D-EN switch pictures, which ToggleState and ShowState look the controls
// up by.
constexpr std::int32_t kEqEnableTag = 7;
constexpr std::int32_t k3dEnableTag = 8;
// The value labels carry Tags 29 to 33, one per band in kSliders order.
constexpr std::int32_t kFirstSliderTag = 29;

// Indexed by band 0 to 4. The same index picks the bar-down in kBarDowns and the label Tag
// kFirstSliderTag + band.
constexpr std::string_view kSliders[] = {"EQ60HzSliderImage", "EQ300HzSliderImage",
                                         "EQ1200HzSliderImage", "EQ3600HzSliderImage",
                                         "EQ12000HzSliderImage"};
constexpr std::string_view kBarDowns[] = {"EQ60HzBarDownImage", "EQ300HzBarDownImage",
                                          "EQ1200HzBarDownImage", "EQ3600HzBarDownImage",
                                          "EQ12000HzBarDownImage"};

// Lower-case hex with no prefix, so 1536 gives "600". Sixteen chars hold any unsigned 32-bit
// value, and the ASCII digits widen one to one into UTF-16.
std::u16string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// PresetControl(3, "Label") gives "EQS3Label".
std::string PresetControl(int preset, std::string_view suffix) {
    return "EQS" + std::to_string(preset) + std::string(suffix);
}

// The digit is made by adding to '0', so only presets 0 to 9 give a digit. PresetKey(2, true)
// gives u"EQS2ImageDown".
std::u16string PresetKey(int preset, bool down) {
    return u"EQS" + std::u16string(1, static_cast<char16_t>(u'0' + preset)) +
           (down ? u"ImageDown" : u"ImageUp");
}

}  // namespace

// Band must be 0 to 4, since the arrays are indexed directly.
std::string_view EqSliderName(int band) {
    return kSliders[band];
}
std::string_view EqBarDownName(int band) {
    return kBarDowns[band];
}

// Read from the skin at each call, so a new skin's geometry applies at the next placement.
std::int32_t Equalizer::SliderTop() const {
    return face_.Skin().EqSliderTop;
}
std::int32_t Equalizer::Travel() const {
    return face_.Skin().EqSliderTravel;
}

// Travel()/2 puts every offset in the middle, for example 60 with a travel of 120. The
// ShowEqSliders loop then overwrites each preset's offsets from its stored values and ends with
// preset 4 shown and held in memory_.Eq.
void Equalizer::StartUp() {
    memory_.Image.InitConfigImage();
    memory_.Eq = DefaultEqBlock;
    for (int preset = 1; preset <= 4; ++preset) {
        memory_.Image.StoreEqPreset(preset, memory_.Eq);
    }
    for (auto& preset : SliderOffsets) {
        preset.fill(Travel() / 2);
    }
    settings_.EqEnabled = 0;
    for (int preset = 1; preset <= 4; ++preset) {
        ShowEqSliders(preset);
    }
}

// Reads the offset from where the slider was dropped and records it under the current preset,
// which must be 1 to 4. With a travel of 120, offset 0 gives 1536, and then 3*1536-2049 = 2559.
// Offset 60 gives 1024, and offset 120 gives 512.
std::uint16_t Equalizer::ValueFromSlider(int band) {
    const std::int32_t offset = face_.Form().Get(kSliders[band]).Top - SliderTop();
    SliderOffsets[settings_.CurrentPreset - 1][band] = offset;
    return static_cast<std::uint16_t>(BandValueFromOffset(offset, Travel()));
}

// PlaceEqSliders re-reads the preset just packed, so the slider snaps to the pixel that the stored
// value maps back to, and the label shows that value.
void Equalizer::SetBandFromSlider(int band) {
    chip_.WriteEqBand(band, ValueFromSlider(band));
    memory_.Image.PackEqPreset(settings_.CurrentPreset, memory_.Eq);
    // A drag changes the bands only: the switch's picture stays as it is shown.
    PlaceEqSliders(settings_.CurrentPreset);
}

void Equalizer::ShowEqSliders(int preset) {
    PlaceEqSliders(preset);
    ShowState(face_, kEqEnableTag, settings_.EqEnabled);
}

// With a travel of 120, value 1024 gives offset 120 - (512*120)/1024 = 60, the middle, and value
// 512 gives 120, the bottom.
void Equalizer::PlaceEqSliders(int preset) {
    memory_.Eq = memory_.Image.UnpackEqPreset(preset);
    FormModel& form = face_.Form();
    for (int band = 0; band < 5; ++band) {
        const std::int32_t offset = OffsetFromBandValue(memory_.Eq.Band[band], Travel());
        SliderOffsets[preset - 1][band] = offset;
        Control& slider = form.Get(kSliders[band]);
        slider.Top = SliderTop() + offset;
        Control& barDown = form.Get(kBarDowns[band]);
        barDown.AutoSize = false;
        // The bar-down's bottom edge is made to meet the slider's bottom edge. AutoSize is cleared
        // first so that this explicit Height governs the bar.
        barDown.Height = slider.Top + slider.Height - barDown.Top;
        // A skin without a label of that Tag simply shows no value.
        if (Control* label = form.FindLabelByTag(kFirstSliderTag + band)) {
            label->Caption = Hex(memory_.Eq.Band[band]);
        }
    }
}

// ToggleState flips EqEnabled along with its picture; the bypass flag and the engine switch then
// follow the new value.
void Equalizer::ToggleEqEnable() {
    ToggleState(face_, kEqEnableTag, settings_.EqEnabled);
    chip_.SetEqBypass(settings_.EqEnabled != 0);
    // While 3D is on, the engine is left alone, because 3D-EN holds it on.
    if (settings_.Enabled3D == 0) {
        chip_.SwitchEqEngine(settings_.EqEnabled != 0);
    }
    memory_.Image.PackEqPreset(settings_.CurrentPreset, memory_.Eq);
}

// The engine follows 3D-EN only while EQ is off, because EQ-EN holds it otherwise.
void Equalizer::Toggle3dEnable() {
    ToggleState(face_, k3dEnableTag, settings_.Enabled3D);
    const bool on = settings_.Enabled3D != 0;
    if (settings_.EqEnabled == 0) {
        chip_.SwitchEqEngine(on);
    }
    chip_.Switch3dEngine(on);
    chip_.Set3dFlag(on);
}

void Equalizer::SelectPreset(int preset) {
    settings_.CurrentPreset = preset;
    // Only the chosen preset's picture is shown down and its label coloured.
    for (int n = 1; n <= 4; ++n) {
        (void)face_.ShowPicture(PresetControl(n, "Image"), PresetKey(n, n == preset), n == preset);
        face_.ShowLabelColour(PresetControl(n, "Label"), u"LabelEQS1", n == preset);
    }
    // Copies the chosen preset label's caption into SXLabel.
    face_.SetCaption("SXLabel", face_.Form().Get(PresetControl(preset, "Label")).Caption);
    // The bypass and 3D flags are sent again after the chip loads the preset.
    chip_.LoadEqPreset(preset);
    ShowEqSliders(preset);
    chip_.SetEqBypass(settings_.EqEnabled != 0);
    chip_.Set3dFlag(settings_.Enabled3D != 0);
}

void Equalizer::EqReset(const ResetContext& context) {
    // With a default profile, the engine is switched before and after the profile's preset line is
    // applied. Without one, the preset becomes the flat block.
    if (context.UseDefaultProfile) {
        if (!context.DeviceActive) {
            // An inactive device turns writes off, so the register writes below are skipped.
            settings_.WritesEnabled = 0;
        }
        chip_.SwitchEqEngine(settings_.EqEnabled != 0);
        chip_.Switch3dEngine(settings_.Enabled3D != 0);
        if (context.ApplyDefaultPresetLine) {
            context.ApplyDefaultPresetLine();
        }
        chip_.SwitchEqEngine(settings_.EqEnabled != 0);
    } else {
        memory_.Eq = DefaultEqBlock;
    }
    // Stores the result into the current preset, then ShowEqSliders places the sliders from it;
    // the band writes below read those slider places back.
    memory_.Image.StoreEqPreset(settings_.CurrentPreset, memory_.Eq);
    ShowEqSliders(settings_.CurrentPreset);
    const ChipHandle handle = chip_.Open();
    // Without a chip handle, neither the bands nor the 3D flag are sent.
    if (!handle) {
        return;
    }
    if (settings_.WritesEnabled) {
        for (int band = 0; band < 5; ++band) {
            // ValueFromSlider also rewrites the current preset's SliderOffsets.
            chip_.WriteEqBand(band, ValueFromSlider(band));
        }
        WriteEqRegisters(*handle, memory_.Eq);
    }
    chip_.Set3dFlag(settings_.Enabled3D != 0);
}

}  // namespace vocatra
