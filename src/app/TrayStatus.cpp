/*
 * Builds the tray icon's tooltip and mute flag from the window's current form and settings. The
 * hint comes first, then one comma-joined line made of every text readout and of each effect
 * choice that is on. A muted microphone adds one more line in the window's language.
 */
#include "app/TrayStatus.h"

#include "app/InteractiveControls.h"
#include "app/Readouts.h"

namespace vocatra {

TrayStatus TrayStatusOf(const SkinnedWindow& window, std::u16string_view hint) {
    const FormModel& form = window.Form();
    const LanguageTable& language = window.Language();
    std::u16string line;
    // Joins only non-empty parts, with ", " between them, so an empty readout leaves no stray
    // separator; parts "A", "" and "B" give "A, B".
    const auto add = [&line](std::u16string_view part) {
        if (!part.empty()) {
            line += (line.empty() ? u"" : u", ") + std::u16string(part);
        }
    };
    // The status and the active preset as their readouts say them, then the chosen room.
    for (const Readout& readout : Readouts()) {
        if (readout.Kind == ReadoutKind::Text) {
            add(ReadoutText(form, window.Skin(), readout));
        }
    }
    for (const InteractiveControl& item : InteractiveControls()) {
        // Only choice controls whose name starts with "Effect" count as rooms, and a control that
        // IsOn gives no answer for counts as off.
        const bool room = item.Role == ControlRole::Choice && item.Control.starts_with("Effect");
        if (room && IsOn(form, window.State(), item).value_or(false)) {
            add(ControlName(form, language, item));
        }
    }
    TrayStatus status;
    status.MicMuted = window.State().Settings.MicMute != 0;
    // The joined line goes under the hint on a line of its own, and only when at least one part
    // was added.
    status.Tooltip = std::u16string(hint) + (line.empty() ? u"" : u"\n" + line);
    if (status.MicMuted) {
        status.Tooltip += u"\n" + PackText(language, u"LabelTipTrayMicMuted", u"Microphone muted");
    }
    return status;
}

}  // namespace vocatra
