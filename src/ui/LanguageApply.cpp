/*
 * Applies a loaded language pack to the main window's labels. Three binding tables pair each label
 * with its pack key and, where it has one, a test of the window state that picks the pressed
 * colour. ApplyLanguage walks them in order, handles the device label, preset caption, test-tone
 * box and gain value between them, and lays out the text tab row once the menu labels have their
 * measured widths. ApplyLanguageEntry does the work for one label, and PageDisplayLabels lists the
 * same tables' labels with their keys.
 */
#include "ui/LanguageApply.h"

#include <cmath>
#include <string>

#include "ui/SkinEntry.h"

namespace vocatra {
namespace {

// Windows' MulDiv: the product divided with rounding half away from zero.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
    // Computed in double, so the product cannot overflow 32 bits; MulDiv(7, 120, 72) is 11.67,
    // rounded to 12.
    const double exact = double(number) * numerator / denominator;
    return static_cast<std::int32_t>(std::lround(exact));
}

// Points to pixels: the size is scaled, rounded to whole points, then converted at DotsPerInch/72.
// For 9 points at 120 dpi with scale 0.8, that is 7.2, rounded to 7, then 7*120/72 = 11.67, so 12
// pixels.
std::int32_t ScaledPixelHeight(std::int32_t points, const LabelMetrics& metrics) {
    // Halves go to the even neighbour, as the toolkit's rounding does.
    const auto scaled = static_cast<std::int32_t>(std::nearbyint(points * metrics.Scale));
    return MulDiv(scaled, metrics.DotsPerInch, 72);
}

// Ties a label control's name to its pack key; Pressed, when set, tells from the window state
// whether the label takes its pressed colour, and when null the label is always applied released.
struct LabelBinding {
    std::string_view Label;
    std::u16string_view Key;
    bool (*Pressed)(const WindowState&) = nullptr;
};

using S = const WindowState&;

// The labels in the order they are applied; the device label, the preset caption, the gain
// value and the tab row are handled around them.
const LabelBinding kMenuLabels[] = {
    {"Menu1Label", u"LabelMenu1"},
    {"Menu2Label", u"LabelMenu2"},
    {"Menu3Label", u"LabelMenu3"},
    {"PageEQLabel", u"LabelPageEQ", [](S s) { return s.Settings.CurrentPage == 1; }},
    {"Page3DLabel", u"LabelPage3D", [](S s) { return s.Settings.CurrentPage == 5; }},
    {"PageEffectLabel", u"LabelPageEffect", [](S s) { return s.Settings.CurrentPage == 2; }},
    {"PageMicLabel", u"LabelPageMic", [](S s) { return s.Settings.CurrentPage == 3; }},
    {"PageVirtual7p1Label", u"LabelPageVirtual7ch1",
     [](S s) { return s.Settings.CurrentPage == 4; }},
    {"PageLEDLabel", u""},
};

const LabelBinding kStatusLabels[] = {
    {"SyncLabel", u"LabelSync"},         {"SettingLabel", u"LabelSetting"},
    {"FeaturesLabel", u"LabelFeatures"}, {"CompanyNameLabel", u"LabelCompanyName"},
    {"DeviceInLabel", u"DeviceInLabel"}, {"DeviceOutLabel", u"DeviceOutLabel"},
};

// Toggle labels are pressed while their setting is on, choice labels while their value is the
// current one; EQS3Label is pressed when CurrentPreset is 3.
const LabelBinding kPageLabels[] = {
    {"EQEQENLabel", u"LabelEQEnable", [](S s) { return s.Settings.EqEnabled != 0; }},
    {"EQ3DENLabel", u"LableEQ3DEnable", [](S s) { return s.Settings.Enabled3D != 0; }},
    {"EQResetLabel", u"LabelEQReset"},
    {"EQS1Label", u"LabelEQS1", [](S s) { return s.Settings.CurrentPreset == 1; }},
    {"EQS2Label", u"LabelEQS2", [](S s) { return s.Settings.CurrentPreset == 2; }},
    {"EQS3Label", u"LabelEQS3", [](S s) { return s.Settings.CurrentPreset == 3; }},
    {"EQS4Label", u"LabelEQS4", [](S s) { return s.Settings.CurrentPreset == 4; }},
    {"EQ60HzLabel", u"LabelEQ60Hz"},
    {"EQ300HzLabel", u"LabelEQ300Hz"},
    {"EQ1200HzLabel", u"LabelEQ1200Hz"},
    {"EQ3600HzLabel", u"LabelEQ3600Hz"},
    {"EQ12000HzLabel", u"LabelEQ12000Hz"},
    {"D33DENLabel", u"Label3DEnable", [](S s) { return s.Settings.Enabled3D != 0; }},
    {"D3FBMLabel", u"Label3DFBM", [](S s) { return s.Settings.Fbm != 0; }},
    {"D3ResetLabel", u"Label3DReset"},
    {"D3LChannelLabel", u"Label3DLeftChannel"},
    {"D3RChannelLabel", u"Label3DRightChannel"},
    {"D3ConnectLabel", u"Label3DConnection"},
    {"EffectNonLabel", u"LabelEffectNothing", [](S s) { return s.Settings.CurrentEffect == 1; }},
    {"EffectTheaterLabel", u"LabelEffectTheater",
     [](S s) { return s.Settings.CurrentEffect == 2; }},
    {"EffectBathroomLabel", u"LabelEffectBathroom",
     [](S s) { return s.Settings.CurrentEffect == 3; }},
    {"EffectLivingroomLabel", u"LabelEffectLivingroom",
     [](S s) { return s.Settings.CurrentEffect == 4; }},
    {"EffectStoneGalleryLabel", u"LabelEffectStoneGallery",
     [](S s) { return s.Settings.CurrentEffect == 5; }},
    {"MicBoostLabel", u"LabelMicBoost", [](S s) { return s.Settings.MicBoost != 0; }},
    {"MicMuteLabel", u"LabelMicMute", [](S s) { return s.Settings.MicMute != 0; }},
    {"MicGainLabel", u"LabelMicGain"},
    {"MicValueLabel", u"LabelMicValue"},
    {"VirtualENLabel", u"Label7ch1Enable", [](S s) { return s.Settings.Virtual71Enabled != 0; }},
    {"VirtualClockwiseLabel", u"LabelVirtualClockwise", [](S s) { return s.Speakers.RotateCw; }},
    {"VirtualCounterclockwiseLabel", u"LabelVirtualCounterclockwise",
     [](S s) { return s.Speakers.RotateCcw; }},
    {"VirtualEnlargeLabel", u"LabelVirtualEnlarge", [](S s) { return s.Speakers.SpreadEnlarge; }},
    {"VirtualNarrowLabel", u"LabelVirtualNarrow", [](S s) { return s.Speakers.SpreadNarrow; }},
    {"VirtualResetLabel", u"Label7ch1Reset"},
};

template <std::size_t N>
void ApplyLabels(const LabelBinding (&labels)[N], LanguageTable& table, FormModel& form,
                 const WindowState& state, const LabelMetrics& metrics) {
    for (const LabelBinding& binding : labels) {
        const bool pressed = binding.Pressed != nullptr && binding.Pressed(state);
        // Get ends the program when a bound label is missing from the design, and MutableEntry
        // adds an empty entry for a key the table lacks.
        ApplyLanguageEntry(table.MutableEntry(binding.Key), table.Global, form.Get(binding.Label),
                           pressed ? LabelState::Pressed : LabelState::Released, metrics);
    }
}

// Places the text tabs one after the other, each 5 pixels after a separator.
void LayOutTabRow(FormModel& form) {
    // The row is laid out only while Bevel2 is shown, so a skin that hides the separators keeps
    // the design's positions.
    Control& bevel2 = form.Get("Bevel2");
    if (!bevel2.Visible) {
        return;
    }
    Control& eq = form.Get("PageEQLabel");
    // Positions come from the labels' widths, so this runs after the menu labels have been
    // captioned and refit.
    bevel2.Left = eq.Left + eq.Width;
    bevel2.Top = eq.Top;
    const char* const row[] = {"PageEffectLabel", "Bevel3", "PageMicLabel", "Bevel4",
                               "PageVirtual7p1Label"};
    const Control* previousSeparator = &bevel2;
    const Control* previousLabel = nullptr;
    // Separators sit against the previous label's right edge at Bevel2's top; labels keep their
    // own top and start 5 pixels past the previous separator. PageEQLabel at left 100, width 40
    // puts Bevel2 at 140; with Bevel2 2 wide, PageEffectLabel starts at 147.
    for (const char* name : row) {
        Control& control = form.Get(name);
        if (control.Kind == ControlKind::Bevel) {
            control.Left = previousLabel->Left + previousLabel->Width;
            control.Top = bevel2.Top;
            previousSeparator = &control;
        } else {
            control.Left = previousSeparator->Left + previousSeparator->Width + 5;
            previousLabel = &control;
        }
    }
}

}  // namespace

// On the current desktop the factor makes Scale times dots per inch about 96 (1.0*96, 0.8*120,
// 0.6664*144), and on the older one 86.4 (0.9*96, 0.72*120), so ScaledPixelHeight gives close
// pixel heights across densities; a density of zero or less gets 1.0.
double FontScale(std::int32_t dotsPerInch, bool currentDesktop) {
    if (dotsPerInch <= 0) {
        return 1.0;
    }
    switch (dotsPerInch) {
        case 96:
            return currentDesktop ? 1.0 : 0.9;
        case 120:
            return currentDesktop ? 0.8 : 0.72;
        case 144:
            return 0.6664;
        default:
            // Other densities keep the pixel size of the 96 dots-per-inch design.
            return (currentDesktop ? 96.0 : 86.4) / dotsPerInch;
    }
}

void FitLabelToText(Control& label, const TextMeasurer& measurer) {
    if (!label.AutoSize) {
        return;
    }
    // A word-wrapped label is measured against its current width; other labels are measured on one
    // line, with width 0.
    const TextSize size =
        measurer.Measure(label.Caption, label.Font, label.WordWrap ? label.Width : 0);
    // Right-aligned labels keep their right edge: at left 200 and width 60, a 40-pixel text moves
    // the left to 220.
    if (label.Alignment == TextAlignment::Right) {
        label.Left += label.Width - size.Width;
    }
    label.Width = size.Width;
    label.Height = size.Height;
}

void SetLabelCaption(Control& label, std::u16string_view caption, const TextMeasurer& measurer) {
    label.Caption = caption;
    FitLabelToText(label, measurer);
}

void ApplyLanguageEntry(LanguageEntry& entry, const GlobalFont& global, Control& label,
                        LabelState state, const LabelMetrics& metrics) {
    // When NamesNoPicture holds for the text, the label is hidden and keeps its previous caption.
    const bool hasText = !NamesNoPicture(entry.Text);
    label.Visible = hasText;
    if (hasText) {
        label.Caption = entry.Text;
    }
    // The global colour is written into the table's entry itself without setting HasColorUp, so
    // later uses of the same entry see it too.
    if (global.ColorUp != -1 && !entry.HasColorUp) {
        entry.ColorUp = static_cast<Colour>(global.ColorUp);
    }
    if (global.ColorDown != -1 && !entry.HasColorDown) {
        entry.ColorDown = static_cast<Colour>(global.ColorDown);
    }
    const bool pressed = state == LabelState::Pressed;
    const bool hasOwn = pressed ? entry.HasColorDown : entry.HasColorUp;
    const std::int64_t globalColour = pressed ? global.ColorDown : global.ColorUp;
    // With neither the entry's own colour nor a global one, the label keeps the colour it has.
    if (hasOwn || globalColour != -1) {
        label.FontColour = pressed ? entry.ColorDown : entry.ColorUp;
    }
    if (entry.HasFontName) {
        label.Font.Face = entry.FontName;
    } else if (!global.Font.empty()) {
        label.Font.Face = global.Font;
    }
    // Sizes come in points and are scaled here; a global size of -1 means none and leaves the
    // label's size as it is.
    if (entry.HasFontSize) {
        label.Font.PixelHeight = ScaledPixelHeight(entry.FontSize, metrics);
    } else if (global.FontSize != -1) {
        label.Font.PixelHeight = ScaledPixelHeight(global.FontSize, metrics);
    }
    // Fitting comes before the entry's place and size, so a Left, Top, Width or Height from the
    // pack overrides the measured box and the right-alignment shift.
    FitLabelToText(label, metrics.Measurer);
    if (entry.HasLeft) {
        label.Left = entry.Left;
    }
    if (entry.HasTop) {
        label.Top = entry.Top;
    }
    if (entry.HasWidth) {
        label.Width = entry.Width;
    }
    if (entry.HasHeight) {
        label.Height = entry.Height;
    }
}

std::vector<JudgedLabel> PageDisplayLabels(const WindowState& state) {
    std::vector<JudgedLabel> labels;
    const auto add = [&labels](const auto& bindings) {
        for (const LabelBinding& binding : bindings) {
            // Bindings with an empty key, such as PageLEDLabel's, have no entry to judge and are
            // left out.
            if (!binding.Key.empty()) {
                labels.push_back({binding.Label, binding.Key});
            }
        }
    };
    add(kMenuLabels);
    // Only the active and unactive keys are used here, chosen by DeviceActive; DeviceLabelKey
    // covers the other device states.
    labels.push_back({"DeviceActiveLabel", state.DeviceActive ? u"LabelActive" : u"LabelUnactive"});
    labels.push_back({"SXLabel", u"LabelSX"});
    add(kStatusLabels);
    add(kPageLabels);
    return labels;
}

std::u16string_view DeviceLabelKey(DeviceState device) {
    switch (device) {
        case DeviceState::Active:
            return u"LabelActive";
        case DeviceState::PresentWithoutDriver:
            return u"LabelUnDriver";
        case DeviceState::PresentWithoutAccess:
            return u"LabelNoAccess";
        case DeviceState::Absent:
            break;
    }
    // Absent, and any value outside the enumeration, gets the unactive caption.
    return u"LabelUnactive";
}

void ApplyLanguage(LanguageTable& table, FormModel& form, const WindowState& state,
                   const LabelMetrics& metrics) {
    // The menu labels go first so that LayOutTabRow sees their refit widths.
    ApplyLabels(kMenuLabels, table, form, state, metrics);
    LayOutTabRow(form);
    ApplyLanguageEntry(table.MutableEntry(state.DeviceActive ? u"LabelActive" : u"LabelUnactive"),
                       table.Global, form.Get("DeviceActiveLabel"), LabelState::Released, metrics);
    Control& preset = form.Get("SXLabel");
    ApplyLanguageEntry(table.MutableEntry(u"LabelSX"), table.Global, preset, LabelState::Released,
                       metrics);
    // SXLabel is styled by its own entry, then, for a preset of 1 to 4, shows that preset's
    // caption: preset 3 takes the text of LabelEQS3. Entry reads without adding keys to the table.
    const std::int32_t current = state.Settings.CurrentPreset;
    if (current >= 1 && current <= 4) {
        const std::u16string key = u"LabelEQS" + std::u16string(1, char16_t(u'0' + current));
        SetLabelCaption(preset, table.Entry(key).Text, metrics.Measurer);
    }
    ApplyLabels(kStatusLabels, table, form, state, metrics);
    ApplyLabels(kPageLabels, table, form, state, metrics);
    // The test tone's box takes its caption, look and place from the pack; whether it shows is
    // the page display's.
    Control& bee = form.Get("BeeCheckBox");
    // ApplyLanguageEntry sets visibility from the text, so the box's visibility is saved here and
    // restored after.
    const bool beeShown = bee.Visible;
    ApplyLanguageEntry(table.MutableEntry(u"LabelBee"), table.Global, bee, LabelState::Released,
                       metrics);
    bee.Visible = beeShown;
    // The characters from to_string are ASCII digits and a sign, so widening each to char16_t
    // keeps the text: 75 becomes 75.
    const std::string gain = std::to_string(state.Settings.MicGainPercent);
    SetLabelCaption(form.Get("MicValueLabel"), std::u16string(gain.begin(), gain.end()),
                    metrics.Measurer);
}

}  // namespace vocatra
