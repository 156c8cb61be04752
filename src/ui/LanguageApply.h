#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/TextMeasurer.h"
#include "ui/FormModel.h"
#include "ui/LanguageTable.h"
#include "ui/WindowState.h"

namespace vocatra {

enum class LabelState { Released, Pressed };

// The factor applied to every font size of a pack, by the screen's pixels per inch; the
// older desktop generation drew fonts larger and was scaled further down.
double FontScale(std::int32_t dotsPerInch, bool currentDesktop = true);

// How fonts are measured and scaled on this screen.
struct LabelMetrics {
    const TextMeasurer& Measurer;
    double Scale = 1.0;
    std::int32_t DotsPerInch = 96;
};

// Sizes a label that sizes itself to its text to its caption and font.
void FitLabelToText(Control& label, const TextMeasurer& measurer);

// Sets a label's caption, resizing it when it sizes itself to its text.
void SetLabelCaption(Control& label, std::u16string_view caption, const TextMeasurer& measurer);

// Shows an entry on a label: caption and visibility, the colour of the state, face, scaled
// size and place. Global colours fill the entry's colours that it does not give itself.
void ApplyLanguageEntry(LanguageEntry& entry, const GlobalFont& global, Control& label,
                        LabelState state, const LabelMetrics& metrics);

// Applies the pack to every label of the main window, each in the state that matches the
// settings, and lays out the text tab row when its separators are shown.
void ApplyLanguage(LanguageTable& table, FormModel& form, const WindowState& state,
                   const LabelMetrics& metrics);

// The labels that the page display judges, each with the key of the entry that judges it.
struct JudgedLabel {
    std::string_view Label;
    std::u16string_view Key;
};
std::vector<JudgedLabel> PageDisplayLabels(const WindowState& state);

// The language key that captions the device label in a device state.
std::u16string_view DeviceLabelKey(DeviceState device);

}  // namespace vocatra
