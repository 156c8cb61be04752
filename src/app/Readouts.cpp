/*
 * Lists the fixed readouts, finds those currently shown, and produces their names and values.
 * ShownReadouts keeps the table's order and drops readouts whose control is missing or hidden. A
 * text readout returns its label's caption. A level readout returns the lit width of its bar as a
 * percentage of the skin's bar length.
 */
#include "app/Readouts.h"

#include <algorithm>
#include <cmath>

#include "app/InteractiveControls.h"

namespace vocatra {
namespace {

constexpr Readout kReadouts[] = {
    {"DeviceActiveLabel", ReadoutKind::Text, u"LabelTipStatus", u"Headset status"},
    {"SXLabel", ReadoutKind::Text, u"LabelTipActivePreset", u"Active preset"},
    {"MicProgressImage", ReadoutKind::Level, u"LabelTipMicLevel", u"Microphone level"},
};

}  // namespace

std::span<const Readout> Readouts() {
    return kReadouts;
}

std::vector<const Readout*> ShownReadouts(const FormModel& form) {
    std::vector<const Readout*> shown;
    for (const Readout& readout : kReadouts) {
        const Control* control = form.Find(readout.Control);
        if (control != nullptr && control->Visible) {
            shown.push_back(&readout);
        }
    }
    return shown;
}

std::u16string ReadoutName(const LanguageTable& language, const Readout& readout) {
    return PackText(language, readout.NameKey, readout.Name);
}

double ReadoutLevel(const FormModel& form, const SkinTable& skin, const Readout& readout) {
    if (readout.Kind != ReadoutKind::Level || skin.MicProgressLength <= 0) {
        return 0;
    }
    const double lit = form.Get(readout.Control).Width;
    // For example, a lit width of 45 on a bar of 90 gives 0.5, that is 50. A width beyond the bar
    // is clamped to 100. The check above avoids dividing by a zero length.
    return std::round(std::clamp(lit / skin.MicProgressLength, 0.0, 1.0) * 100);
}

std::u16string ReadoutText(const FormModel& form, const SkinTable& skin, const Readout& readout) {
    if (readout.Kind == ReadoutKind::Text) {
        return form.Get(readout.Control).Caption;
    }
    // The percentage text is ASCII, so copying it char by char into UTF-16 keeps it exact.
    const std::string percent = std::to_string(int(ReadoutLevel(form, skin, readout))) + " %";
    return std::u16string(percent.begin(), percent.end());
}

}  // namespace vocatra
