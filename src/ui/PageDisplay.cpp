/*
 * Sets which controls are visible for a page, and shows the device status, from the skin bindings,
 * the skin table and the language table. ShowPage only changes Visible. ShowDeviceState first
 * records the new device state and then loads the two device pictures from it.
 */
#include "ui/PageDisplay.h"

#include <utility>

#include "ui/SkinBindings.h"

namespace vocatra {
namespace {

// kEveryPage matches any page; otherwise the entry must name this page exactly, so an entry on
// page 2 is hidden on page 3.
bool ShownOn(std::int32_t entryPage, std::int32_t page) {
    return entryPage == kEveryPage || entryPage == page;
}

}  // namespace

void ShowPage(std::int32_t page, FormModel& form, const SkinTable& skin,
              const LanguageTable& language, const WindowState& state, bool beeOffered) {
    for (const SkinBinding& binding : MainFormSkinBindings()) {
        if (!binding.PageDisplay) {
            continue;
        }
        // A binding judged on its released state always uses its first key. Otherwise Shown picks
        // the key index, and a negative index leaves the control's visibility as it was.
        const int shown = binding.PageDisplayJudgesUp ? 0 : binding.Shown(state);
        if (shown < 0) {
            continue;
        }
        const SkinImageEntry& entry = skin.Entry(binding.Keys[static_cast<std::size_t>(shown)]);
        form.Get(binding.Control).Visible =
            !NamesNoPicture(entry.FileName) && ShownOn(entry.Page, page);
    }
    // No pack fills the LED colour controls of the main window.
    for (Control& control : form.MutableControls()) {
        if (control.Name.starts_with("Color")) {
            control.Visible = false;
        }
    }
    for (const JudgedLabel& judged : PageDisplayLabels(state)) {
        const LanguageEntry& entry = language.Entry(judged.Key);
        form.Get(judged.Label).Visible = !NamesNoPicture(entry.Text) && ShownOn(entry.Page, page);
    }
    // These two come last, so the page and the test-tone state decide them whatever the loops set.
    form.Get("BeeCheckBox").Visible = page == kVirtualPage && beeOffered;
    form.Get("BeeImage").Visible = page == kVirtualPage && state.TestToneRunning;
}

Status ShowDeviceState(DeviceState device, WindowState& state, FormModel& form,
                       const SkinTable& skin, LanguageTable& language, const LabelMetrics& metrics,
                       const SkinSource& source) {
    ApplyLanguageEntry(language.MutableEntry(DeviceLabelKey(device)), language.Global,
                       form.Get("DeviceActiveLabel"), LabelState::Released, metrics);
    // The state is stored before the loop because Shown reads it to pick each picture's key.
    state.Device = device;
    state.DeviceActive = device == DeviceState::Active;
    const char* const pictures[] = {"DeviceInImage", "DeviceOutImage"};
    for (const SkinBinding& binding : MainFormSkinBindings()) {
        if (binding.Control != pictures[0] && binding.Control != pictures[1]) {
            continue;
        }
        const SkinImageEntry& entry =
            skin.Entry(binding.Keys[static_cast<std::size_t>(binding.Shown(state))]);
        // An entry with no file name keeps the control's current picture. The first failing
        // picture returns at once, after the state has already been recorded.
        if (!entry.FileName.empty()) {
            Status applied = ApplySkinEntry(entry, form.Get(binding.Control), source);
            if (!applied) {
                return applied;
            }
        }
    }
    for (const auto& [label, key] : {std::pair{"DeviceInLabel", u"DeviceInLabel"},
                                     std::pair{"DeviceOutLabel", u"DeviceOutLabel"}}) {
        const LanguageEntry& entry = language.Entry(key);
        form.Get(label).FontColour = state.DeviceActive ? entry.ColorUp : entry.ColorDown;
    }
    return Ok();
}

}  // namespace vocatra
