/*
 * Exposes the window's settings as named properties for a remote caller. Get reads them from the
 * window state, the form controls and the menus. Set checks the value's type and range, then
 * requires an active device and acts through the same clicks and drags the pointer uses, so the
 * window and the chip change together. The profile, follow, reset and LED commands also go through
 * the window's parts and refresh the host. ChangedEntries compares two snapshots position by
 * position.
 */
#include "app/RemoteControl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/FileMessages.h"
#include "app/InteractiveControls.h"
#include "common/Text.h"
#include "features/Equalizer.h"

namespace vocatra {
namespace {

using T = RemoteProperty::Type;
// The table's order is the order of Snapshot, and ChangedEntries relies on it. The last field is
// whether Set accepts the property.
constexpr RemoteProperty kProperties[] = {
    {"DeviceState", "device-state", T::Text, false},
    {"ChipName", "chip-name", T::Text, false},
    {"EqEnabled", "eq-enabled", T::Bool, true},
    {"CurrentPreset", "preset", T::Int, true},
    {"Band60Hz", "band-60hz", T::Double, true},
    {"Band300Hz", "band-300hz", T::Double, true},
    {"Band1200Hz", "band-1200hz", T::Double, true},
    {"Band3600Hz", "band-3600hz", T::Double, true},
    {"Band12000Hz", "band-12000hz", T::Double, true},
    {"D3Enabled", "3d-enabled", T::Bool, true},
    {"Environment", "environment", T::Text, true},
    {"EnvironmentIndex", "environment-index", T::Int, true},
    {"Virtual71Enabled", "virtual-7.1-enabled", T::Bool, true},
    {"MicMute", "mic-mute", T::Bool, true},
    {"MicBoost", "mic-boost", T::Bool, true},
    {"MicGain", "mic-gain", T::Int, true},
    {"SpeakersClockwise", "speakers-clockwise", T::Bool, true},
    {"SpeakersCounterclockwise", "speakers-counterclockwise", T::Bool, true},
    {"SpeakersNarrow", "speakers-narrow", T::Bool, true},
    {"SpeakersWiden", "speakers-widen", T::Bool, true},
    {"TestTone", "test-tone", T::Bool, true},
    {"Skin", "skin", T::Text, true},
    {"Language", "language", T::Text, true},
};

// The environments by the names a caller writes, 1 .. 5 as the window and the profiles count
// them, with their buttons.
constexpr std::array<std::u16string_view, 5> kEnvironments = {u"Nothing", u"Theater", u"Bathroom",
                                                              u"LivingRoom", u"StoneGallery"};
// Index i matches kEnvironments[i], which is environment i + 1.
constexpr std::array<std::string_view, 5> kEnvironmentButtons = {
    "EffectButtonNonImage", "EffectButtonTheaterImage", "EffectButtonBathroomImage",
    "EffectButtonLivingroomImage", "EffectButtonStoneGalleryImage"};
constexpr std::array<std::string_view, 4> kPresetButtons = {"EQS1Image", "EQS2Image", "EQS3Image",
                                                            "EQS4Image"};
constexpr std::string_view kBandProperties[] = {"Band60Hz", "Band300Hz", "Band1200Hz", "Band3600Hz",
                                                "Band12000Hz"};

struct Switch {
    std::string_view Property;
    std::string_view Picture;
};
constexpr Switch kSwitches[] = {
    {"EqEnabled", "EQEQENImage"},
    {"D3Enabled", "EQ3DENImage"},
    {"Virtual71Enabled", "VirtualEnableImage"},
    {"MicMute", "MicMuteImage"},
    {"MicBoost", "MicBoostImage"},
    // The field turns or spreads while its switch is on, as in the window.
    {"SpeakersClockwise", "VirtualClockwiseImage"},
    {"SpeakersCounterclockwise", "VirtualCounterclockwiseImage"},
    {"SpeakersNarrow", "VirtualNarrowImage"},
    {"SpeakersWiden", "VirtualEnlargeImage"},
};

// The menu's item of that name, letter case aside; none when there is none.
std::optional<std::size_t> MenuItem(const ChoiceMenu& menu, const RemoteValue& value) {
    // A value that is not text finds nothing. Captions are compared ignoring letter case.
    const auto* name = std::get_if<std::u16string>(&value);
    for (std::size_t i = 0; name != nullptr && i < menu.Items.size(); ++i) {
        if (EqualsIgnoreCase(menu.Items[i].Caption, *name)) {
            return i;
        }
    }
    return std::nullopt;
}

// The menu's ticked item, by the name the menu shows.
std::u16string Ticked(const ChoiceMenu& menu) {
    for (const ChoiceMenu::Item& item : menu.Items) {
        if (item.Checked) {
            return item.Caption;
        }
    }
    // Empty when no item is ticked.
    return {};
}

std::u16string MenuNames(const ChoiceMenu& menu) {
    std::u16string names;
    for (const ChoiceMenu::Item& item : menu.Items) {
        // Joins the captions with ", ", for example "A, B, C".
        names += (names.empty() ? u"" : u", ") + item.Caption;
    }
    return names;
}

// Assumes the picture is in InteractiveControls, since the search result is dereferenced.
const InteractiveControl& Item(std::string_view picture) {
    const auto controls = InteractiveControls();
    return *std::find_if(
        controls.begin(), controls.end(),
        [picture](const InteractiveControl& item) { return item.Control == picture; });
}

std::u16string DeviceStateName(DeviceState state) {
    switch (state) {
        case DeviceState::Active:
            return u"active";
        case DeviceState::PresentWithoutDriver:
            return u"no-driver";
        case DeviceState::PresentWithoutAccess:
            return u"no-access";
        case DeviceState::Absent:
            break;
    }
    // Absent, and any value outside the listed cases, read as "absent".
    return u"absent";
}

std::u16string ChipId(const DevicePresence& presence) {
    if (presence.State == DeviceState::Absent) {
        return {};
    }
    char text[16];
    // Vendor and product as four lowercase hex digits each, for example 0x1a2b and 0x3c give
    // "1a2b:003c".
    std::snprintf(text, sizeof text, "%04x:%04x", unsigned(presence.DeviceVendorId),
                  unsigned(presence.DeviceProductId));
    return Utf8ToUtf16(text);
}

// For example, Invalid("MicGain", u"a percentage from 0 to 100") gives "MicGain takes a percentage
// from 0 to 100."
RemoteError Invalid(std::string_view name, std::u16string_view takes) {
    return {RemoteError::Kind::InvalidArgs,
            Utf8ToUtf16(name) + u" takes " + std::u16string(takes) + u"."};
}

// A whole number within a range, else the error naming the range.
std::optional<std::int32_t> Whole(const RemoteValue& value) {
    // Only the int32 alternative counts, so a double such as 3.0 gives none.
    if (const auto* whole = std::get_if<std::int32_t>(&value)) {
        return *whole;
    }
    return std::nullopt;
}

// For example, Range(1, 4) gives "1 to 4".
std::u16string Range(std::int32_t low, std::int32_t high) {
    return Utf8ToUtf16(std::to_string(low) + " to " + std::to_string(high));
}

}  // namespace

std::span<const RemoteProperty> RemoteControl::Properties() {
    return kProperties;
}

std::optional<RemoteValue> RemoteControl::Get(std::string_view name) const {
    const WindowState& state = p_.Window.State();
    const SoundSettings& s = state.Settings;
    const FormModel& form = p_.Window.Form();
    if (name == "DeviceState") {
        return DeviceStateName(p_.Presence.State);
    }
    if (name == "ChipName") {
        return ChipId(p_.Presence);
    }
    if (name == "CurrentPreset") {
        return s.CurrentPreset;
    }
    if (name == "Environment") {
        // The name is taken from CurrentEffect clamped to 1..5, so a stored 0 reads as "Nothing"
        // and 9 as "StoneGallery". EnvironmentIndex returns the raw value.
        return std::u16string(kEnvironments[std::clamp(s.CurrentEffect, 1, 5) - 1]);
    }
    if (name == "EnvironmentIndex") {
        return s.CurrentEffect;
    }
    if (name == "MicGain") {
        return s.MicGainPercent;
    }
    if (name == "TestTone") {
        return state.TestToneRunning;
    }
    if (name == "Skin" || name == "Language") {
        return Ticked(name == "Skin" ? p_.Window.SkinMenu() : p_.Window.LanguageMenu());
    }
    for (const Switch& item : kSwitches) {
        if (item.Property == name) {
            // A switch whose state cannot be read reports false.
            return IsOn(form, state, Item(item.Picture)).value_or(false);
        }
    }
    for (int band = 0; band < 5; ++band) {
        if (kBandProperties[band] == name) {
            // The band's value is derived from its slider's place in the current skin.
            return ValueOf(form, p_.Window.Skin(), Item(EqSliderName(band))).Value;
        }
    }
    return std::nullopt;
}

std::vector<RemoteEntry> RemoteControl::Snapshot() const {
    std::vector<RemoteEntry> entries;
    for (const RemoteProperty& property : kProperties) {
        // Get answers every name in the table, so the dereference holds. A new property needs a
        // branch there.
        entries.push_back({property.Name, *Get(property.Name)});
    }
    return entries;
}

RemoteStatus RemoteControl::NeedDevice() const {
    if (p_.Presence.DeviceActive) {
        return std::nullopt;
    }
    // The error carries the same text as the window's no-device box.
    return RemoteError{RemoteError::Kind::NoDevice, p_.Pointer.NoDeviceMessage()};
}

void RemoteControl::Click(std::string_view picture) {
    // A press and a release on the same control, as a pointer click makes, followed by a redraw.
    Control& control = p_.Window.Form().Get(picture);
    p_.Pointer.OnImageMouseDown(control);
    p_.Pointer.OnImageMouseUp(control);
    p_.Host.Refresh();
}

RemoteStatus RemoteControl::SetSwitch(std::string_view picture, const RemoteValue& value,
                                      std::string_view name) {
    // The type is checked before the device, so a wrong type reports invalid arguments even with
    // no device.
    const auto* on = std::get_if<bool>(&value);
    if (on == nullptr) {
        return Invalid(name, u"true or false");
    }
    if (RemoteStatus locked = NeedDevice()) {
        return locked;
    }
    // Clicks only when the state differs, because a click toggles the switch; setting an on switch
    // to true does nothing.
    if (IsOn(p_.Window.Form(), p_.Window.State(), Item(picture)).value_or(false) != *on) {
        Click(picture);
    }
    return std::nullopt;
}

RemoteStatus RemoteControl::Choose(std::string_view picture) {
    if (RemoteStatus locked = NeedDevice()) {
        return locked;
    }
    // Clicks only an item that is not already on, so choosing the current preset or environment
    // sends nothing.
    if (!IsOn(p_.Window.Form(), p_.Window.State(), Item(picture)).value_or(false)) {
        Click(picture);
    }
    return std::nullopt;
}

RemoteStatus RemoteControl::SetSlider(std::string_view picture, std::int32_t top) {
    if (RemoteStatus locked = NeedDevice()) {
        return locked;
    }
    const InteractiveControl& item = Item(picture);
    const SliderTravel travel = TravelOf(p_.Window.Skin(), item.Slider);
    Control& slider = p_.Window.Form().Get(picture);
    // Clamps the place into the travel. The max turns a travel with LowestTop above HighestTop
    // into the single place HighestTop. For example, with travel 20..120, a request for 150 gives
    // 120.
    top = std::clamp(top, travel.HighestTop, std::max(travel.LowestTop, travel.HighestTop));
    // When the place is unchanged, no command is sent.
    if (top != slider.Top) {
        // A slider the caller moves is a slider the pointer drags there in one move.
        p_.Pointer.DragTo(
            item.Slider == SliderKind::EqBand ? DragState::EqBand : DragState::MicGain, slider,
            slider.Left, top);
        p_.Host.Refresh();
    }
    return std::nullopt;
}

RemoteStatus RemoteControl::Set(std::string_view name, const RemoteValue& value) {
    const auto known = std::find_if(std::begin(kProperties), std::end(kProperties),
                                    [name](const RemoteProperty& p) { return p.Name == name; });
    // A name is checked for existence, then for being writable, before its value is looked at.
    if (known == std::end(kProperties)) {
        return RemoteError{RemoteError::Kind::InvalidArgs,
                           u"No property " + Utf8ToUtf16(name) + u"."};
    }
    if (!known->Writable) {
        return RemoteError{RemoteError::Kind::InvalidArgs,
                           Utf8ToUtf16(name) + u" can only be read."};
    }
    for (const Switch& item : kSwitches) {
        if (item.Property == name) {
            return SetSwitch(item.Picture, value, name);
        }
    }
    const SkinTable& skin = p_.Window.Skin();
    for (int band = 0; band < 5; ++band) {
        if (kBandProperties[band] != name) {
            continue;
        }
        const double* db = std::get_if<double>(&value);
        const std::optional<std::int32_t> whole = Whole(value);
        // A double or an integer is accepted. Any other type becomes NaN, which fails the range
        // test because every comparison with NaN is false.
        const double wanted = db != nullptr ? *db : whole ? double(*whole) : NAN;
        if (!(wanted >= -12 && wanted <= 12)) {
            return Invalid(name, u"a value in dB from -12 to 12");
        }
        // The inverse of the readout: the top of the travel is +12 dB, its bottom -12 dB.
        const SliderTravel travel = TravelOf(skin, SliderKind::EqBand);
        // With a travel of 20..120, the span is 100. +6 dB gives (18 / 24) * 100 = 75, so the top
        // is 45; 0 dB gives 50, so the top is 70.
        const double span = std::max(travel.LowestTop - travel.HighestTop, 1);
        return SetSlider(EqSliderName(band),
                         travel.LowestTop - std::int32_t(std::lround((wanted + 12) / 24 * span)));
    }
    if (name == "MicGain") {
        const std::optional<std::int32_t> percent = Whole(value);
        if (!percent || *percent < 0 || *percent > 100) {
            return Invalid(name, u"a percentage from " + Range(0, 100));
        }
        // The slider's place at or just above the gain asked for: a skin whose travel is
        // shorter than 100 pixels has no place for every percent.
        const std::int32_t travel = std::max(skin.MicSliderTravel, 0);
        return SetSlider("MicSliderImage",
                         skin.MicSliderTop + travel - (*percent * travel + 99) / 100);
    }
    if (name == "TestTone") {
        const auto* on = std::get_if<bool>(&value);
        if (on == nullptr) {
            return Invalid(name, u"true or false");
        }
        if (RemoteStatus locked = NeedDevice()) {
            return locked;
        }
        // The tone is switched only when its running state differs from the one asked for.
        if (p_.Window.State().TestToneRunning != *on) {
            p_.TickBee(*on);
            p_.Host.Refresh();
        }
        return std::nullopt;
    }
    if (name == "Skin" || name == "Language") {
        const bool skinNamed = name == "Skin";
        const ChoiceMenu& menu = skinNamed ? p_.Window.SkinMenu() : p_.Window.LanguageMenu();
        const std::optional<std::size_t> item = MenuItem(menu, value);
        if (!item) {
            return Invalid(name, u"one of " + MenuNames(menu));
        }
        // The item's index in the menu picks the skin or the language. A failure's message goes
        // back to the caller.
        if (Status chosen = (skinNamed ? p_.ChooseSkin : p_.ChooseLanguage)(*item); !chosen) {
            return RemoteError{RemoteError::Kind::Failed, chosen.error().message};
        }
        return std::nullopt;
    }
    if (name == "CurrentPreset") {
        const std::optional<std::int32_t> preset = Whole(value);
        // Presets 1..4 map to the four preset buttons.
        if (!preset || *preset < 1 || *preset > 4) {
            return Invalid(name, u"a preset from " + Range(1, 4));
        }
        return Choose(kPresetButtons[*preset - 1]);
    }
    std::optional<std::int32_t> room;
    if (name == "EnvironmentIndex") {
        room = Whole(value);
        if (!room || *room < 1 || *room > 5) {
            return Invalid(name, u"an environment from " + Range(1, 5));
        }
    } else {
        const auto* text = std::get_if<std::u16string>(&value);
        // A value that is not text, or a name not in the list, gives end. Names compare ignoring
        // letter case, so "theater" picks environment 2.
        const auto found = text == nullptr
                               ? kEnvironments.end()
                               : std::find_if(kEnvironments.begin(), kEnvironments.end(),
                                              [text](std::u16string_view environment) {
                                                  return EqualsIgnoreCase(environment, *text);
                                              });
        if (found == kEnvironments.end()) {
            return Invalid(name, u"Nothing, Theater, Bathroom, LivingRoom or StoneGallery");
        }
        // The position plus one is the environment number; "Bathroom" gives 3, which picks button
        // index 2.
        room = std::int32_t(found - kEnvironments.begin()) + 1;
    }
    return Choose(kEnvironmentButtons[*room - 1]);
}

RemoteStatus RemoteControl::SaveProfile(const std::filesystem::path& file) {
    if (RemoteStatus locked = NeedDevice()) {
        return locked;
    }
    // The failure text from SaveProfileTo already names the file and the reason.
    if (auto failed = p_.ProfileFiles.SaveProfileTo(file)) {
        return RemoteError{RemoteError::Kind::Failed, std::move(*failed)};
    }
    return std::nullopt;
}

RemoteStatus RemoteControl::LoadProfile(const std::filesystem::path& file) {
    if (RemoteStatus locked = NeedDevice()) {
        return locked;
    }
    // The host is refreshed even on failure, so the settings applied before the bad value are
    // shown.
    Status applied = p_.ProfileFiles.ApplyProfile(file);
    p_.Host.Refresh();
    if (!applied) {
        return RemoteError{RemoteError::Kind::Failed, applied.error().message};
    }
    return std::nullopt;
}

// The headset is told by the plugged-in chip's serial.
RemoteStatus RemoteControl::FollowProfile(const std::filesystem::path& file) {
    if (RemoteStatus locked = NeedDevice()) {
        return locked;
    }
    // Passes the present chip's vendor and product ids with the file.
    return MarkStatus(
        p_.Follow.Follow(p_.Presence.DeviceVendorId, p_.Presence.DeviceProductId, file));
}

RemoteStatus RemoteControl::UnfollowProfile() {
    if (RemoteStatus locked = NeedDevice()) {
        return locked;
    }
    return MarkStatus(p_.Follow.Unfollow(p_.Presence.DeviceVendorId, p_.Presence.DeviceProductId));
}

RemoteStatus RemoteControl::MarkStatus(const std::optional<WriteFailure>& failed) const {
    if (failed) {
        // The write failure is turned into the window's could-not-save text.
        return RemoteError{RemoteError::Kind::Failed, CouldNotSave(p_.Window, *failed)};
    }
    return std::nullopt;
}

RemoteStatus RemoteControl::ResetEqualizer() {
    if (RemoteStatus locked = NeedDevice()) {
        return locked;
    }
    // Runs the same reset as the window's equalizer button, then redraws.
    p_.EqReset();
    p_.Host.Refresh();
    return std::nullopt;
}

RemoteStatus RemoteControl::PressLed() {
    if (RemoteStatus locked = NeedDevice()) {
        return locked;
    }
    // One click toggles the LED; Click refreshes the host itself.
    Click("LEDImage");
    return std::nullopt;
}

RemoteStatus RemoteControl::ResetSpeakers() {
    if (RemoteStatus locked = NeedDevice()) {
        return locked;
    }
    // As the window's button: the field stays while the test tone turns it.
    if (p_.Tone.Running()) {
        return std::nullopt;
    }
    Status reset = p_.Speakers.VirtualReset();
    p_.Host.Refresh();
    if (!reset) {
        return RemoteError{RemoteError::Kind::Failed, reset.error().message};
    }
    return std::nullopt;
}

std::vector<RemoteEntry> ChangedEntries(std::span<const RemoteEntry> before,
                                        std::span<const RemoteEntry> now) {
    std::vector<RemoteEntry> changed;
    for (std::size_t i = 0; i < now.size(); ++i) {
        // Entries are compared by position. Entries past the end of before count as changed, and
        // extra entries in before are ignored.
        if (i >= before.size() || !(before[i] == now[i])) {
            changed.push_back(now[i]);
        }
    }
    return changed;
}

}  // namespace vocatra
