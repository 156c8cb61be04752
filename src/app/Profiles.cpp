/*
 * Writes the stored sound settings to an INI profile and applies a profile back to the chip, the
 * equalizer, the effects, the speaker field and the window. To write, it loads each of the four
 * equalizer presets into chip memory in turn, reads its bands, then puts the current preset back
 * and writes every key in one replacement. To apply, it first requires at least one profile
 * section, then takes the equalizer lines, the effect, the 7.1 switch, the speaker places and the
 * optional LED key in that order. It stops at the first value that is not an integer; a value out
 * of range is clamped and reported through Diagnostic. The commands wrap these with the file
 * dialogs, the path remembered in the per-user configuration, and the last and default profiles in
 * the profile folder.
 */
#include "app/Profiles.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/FileMessages.h"
#include "common/CommaList.h"
#include "common/Diagnostics.h"
#include "common/IniProfile.h"
#include "common/IntegerConversion.h"
#include "common/KeyError.h"
#include "common/Text.h"
#include "profiles/SpeakerLines.h"
#include "profiles/UserFolders.h"
#include "ui/TwoStateControls.h"

namespace vocatra {
namespace {

constexpr std::size_t kRoom = 255;
constexpr std::size_t kEqFields = 6;
constexpr std::int32_t kEnableTag = 47;
constexpr std::int32_t kLedTag = 51;
constexpr std::int32_t kHighestBandValue = 0xFFF;
constexpr std::u16string_view kLastProfileName = u"LastProfile.ini";
constexpr std::u16string_view kSuggestedName = u"AudioSetting.ini";
constexpr std::u16string_view kLastIniSection = u"LastINI";
constexpr std::u16string_view kLastIniKey = u"Path";
const std::u16string kPresetKeys[] = {u"S1", u"S2", u"S3", u"S4"};

// The speaker icons in the order a profile writes them.
constexpr std::pair<std::u16string_view, std::string_view> kWrittenSpeakers[] = {
    {u"C", "VirtualCImage"},     {u"L", "VirtualLImage"},   {u"LS", "VirtualLSImage"},
    {u"LB", "VirtualLBImage"},   {u"RB", "VirtualRBImage"}, {u"RS", "VirtualRSImage"},
    {u"SUB", "VirtualSUBImage"}, {u"R", "VirtualRImage"}};

// Decimal text of the value, widened from Latin-1; for example -3 gives u"-3".
std::u16string Number(std::int32_t value) {
    return Latin1ToUtf16(std::to_string(value));
}

// Five bands in uppercase hex, then the enable flag in decimal. For example, bands 0x800, 0x7FF,
// 0, 0x123, 0xFFF with the flag on give "0x800,0x7FF,0x0,0x123,0xFFF,1".
std::u16string EqLine(const EqBlock& block, std::int32_t eqEnabled) {
    char text[96];
    std::snprintf(text, sizeof text, "0x%X,0x%X,0x%X,0x%X,0x%X,%d", block.Band[0], block.Band[1],
                  block.Band[2], block.Band[3], block.Band[4], eqEnabled);
    return Latin1ToUtf16(text);
}

// Other files, and files damaged beyond recognition, hold none of these.
constexpr std::u16string_view kProfileSections[] = {u"EQ", u"3D", u"Effect", kSpeakerSection,
                                                    u"LED"};

// A value that was taken as the nearest valid one; the next save writes that one back.
void SayHeld(std::u16string_view given, std::u16string_view taken, std::u16string_view place) {
    Diagnostic(u"ValueOutOfRange '" + std::u16string(given) + u"' taken as " +
               std::u16string(taken) + u" (" + std::u16string(place) + u")");
}

// A converted value held to [low, high] before anything computes with it; a conversion error
// names the key and the file.
Result<std::int32_t> Held(const Result<std::int32_t>& converted, std::int32_t low,
                          std::int32_t high, std::u16string_view section, std::u16string_view key,
                          const std::filesystem::path& file) {
    // A failed conversion is returned wrapped with its section, key and file, and is never
    // clamped.
    if (!converted) {
        return KeyError(converted.error(), section, key, file);
    }
    // For example, 5000 held to 0..0xFFF becomes 4095 and is reported as "5000 taken as 4095". A
    // value already in range passes silently.
    const std::int32_t held = std::clamp(*converted, low, high);
    if (held != *converted) {
        SayHeld(Number(*converted), Number(held), KeyPlace(section, key, file));
    }
    return held;
}

Result<std::int32_t> ReadHeld(const IniDocument& profile, const std::filesystem::path& file,
                              std::u16string_view section, std::u16string_view key,
                              std::int32_t low, std::int32_t high) {
    // Unlike the equalizer fields, which go through StrictToIntOrHex, these keys are converted
    // with StrictToInt.
    return Held(StrictToInt(profile.Read(section, key, kRoom)), low, high, section, key, file);
}

// Puts the file name in front of the loader's reason, so the message says which file could not be
// read.
Result<IniDocument> LoadProfile(const std::filesystem::path& file) {
    Result<IniDocument> profile = IniDocument::Load(file);
    if (!profile) {
        return Error{u"Cannot read the profile '" + FromPath(file) + u"': " +
                     profile.error().message + u"."};
    }
    return profile;
}

}  // namespace

// All three files sit in the profile folder named by the configuration; only their file names
// differ.
std::filesystem::path Profiles::LastProfileFile() const {
    return ProfileFolder(p_.Config.ProfileFolderName) / ToPath(kLastProfileName);
}

std::filesystem::path Profiles::DefaultProfileFile() const {
    return ProfileFolder(p_.Config.ProfileFolderName) / ToPath(kDefaultProfileName);
}

std::filesystem::path Profiles::UserChoiceFile() const {
    return ProfileFolder(p_.Config.ProfileFolderName) / ToPath(kConfigFileName);
}

std::optional<WriteFailure> Profiles::WriteProfile(const std::filesystem::path& file) {
    SoundSettings& s = p_.Settings;
    // SavingProfile stays 1 for the whole write. It is cleared afterwards whether or not the write
    // succeeded.
    s.SavingProfile = 1;
    std::vector<IniEntry> entries;
    // LoadEqPreset fills p_.Memory.Eq with that preset, and EqLine then reads it. The order
    // matters: without the load, every key would hold the same bands.
    for (int preset = 1; preset <= 4; ++preset) {
        p_.Chip.LoadEqPreset(preset);
        entries.push_back({u"EQ", kPresetKeys[preset - 1], EqLine(p_.Memory.Eq, s.EqEnabled)});
    }
    // Leaves the chip and memory on the preset that was current before the save.
    p_.Chip.LoadEqPreset(s.CurrentPreset);
    entries.push_back({u"3D", u"LeftAlpha", Number(s.LeftAlpha)});
    entries.push_back({u"3D", u"LeftBeta", Number(s.LeftBeta)});
    entries.push_back({u"3D", u"RightAlpha", Number(s.RightAlpha)});
    entries.push_back({u"3D", u"RightBeta", Number(s.RightBeta)});
    entries.push_back({u"3D", u"FBM", Number(s.Fbm)});
    entries.push_back({u"3D", u"3DEN", Number(s.Enabled3D)});
    entries.push_back({u"Effect", u"CurrentEffect", Number(s.CurrentEffect)});
    // Speaker places are the icons' Left and Top in the window, written as "left,top" under the
    // short speaker key.
    for (const auto& [key, icon] : kWrittenSpeakers) {
        const Control& control = p_.Face.Form().Get(icon);
        entries.push_back(
            {kSpeakerSection, key, Number(control.Left) + u"," + Number(control.Top)});
    }
    entries.push_back({kSpeakerSection, u"7ch1EN", Number(s.Virtual71Enabled)});
    entries.push_back({u"LED", u"LEDON", Number(s.LedOn)});
    // One replacement: a crash leaves the old profile or the new one, never a mix.
    IniWriteResult written = WriteIniStrings(file, entries);
    s.SavingProfile = 0;
    if (!written.ok()) {
        return WriteFailure{file, std::move(written.Reason)};
    }
    return std::nullopt;
}

Status Profiles::ApplyEqLine(const IniDocument& profile, const std::filesystem::path& file,
                             int preset) {
    SoundSettings& s = p_.Settings;
    // preset must be 1..4, since it indexes the four preset keys.
    const std::u16string_view key = kPresetKeys[preset - 1];
    // The resize pads a short line with empty fields, so fields[0..5] always exist. What an empty
    // field converts to is left to the conversion.
    std::vector<std::u16string> fields = SplitCommaList(profile.Read(u"EQ", key, kRoom), kEqFields);
    fields.resize(kEqFields);
    for (std::size_t band = 0; band < 5; ++band) {
        // Band values are twelve bits; more would reach neighbouring register bits.
        const Result<std::int32_t> value =
            Held(StrictToIntOrHex(fields[band]), 0, kHighestBandValue, u"EQ", key, file);
        if (!value) {
            return value.error();
        }
        // Each band is stored and packed into the image for this preset as it is read. A band that
        // fails returns with the bands before it already stored.
        p_.Memory.Eq.Band[band] = static_cast<std::uint16_t>(*value);
        p_.Memory.Image.PackEqPreset(preset, p_.Memory.Eq);
    }
    // The flag is held to 0..1, so a 2 is taken as 1. Every line overwrites s.EqEnabled, so after
    // ApplyProfile the flag from the S4 line stands.
    const Result<std::int32_t> enabled = Held(StrictToInt(fields[5]), 0, 1, u"EQ", key, file);
    if (!enabled) {
        return enabled.error();
    }
    s.EqEnabled = *enabled;
    // Shows this preset with its own flag, then goes back to the current preset. That way the chip
    // and the sliders end on the preset the user had selected.
    p_.Chip.LoadEqPreset(preset);
    p_.Eq.ShowEqSliders(preset);
    p_.Chip.SetEqBypass(s.EqEnabled != 0);
    p_.Chip.LoadEqPreset(s.CurrentPreset);
    p_.Eq.ShowEqSliders(s.CurrentPreset);
    p_.Chip.SetEqBypass(s.EqEnabled != 0);
    return Ok();
}

Status Profiles::PlaceSpeakers(const IniDocument& profile, const std::filesystem::path& file) {
    // Positions are read up to any bad line; Outcome tells whether one stopped the reading.
    const SpeakerLines lines = ReadSpeakerLines(profile, file);
    for (std::size_t i = 0; i < lines.Places.size(); ++i) {
        const SpeakerPosition given = lines.Places[i];
        // Each place is clamped into the field for its icon. A changed place is reported as
        // "left,top taken as left,top" under that speaker's key.
        const SpeakerPosition held = p_.Speakers.HeldInField(i, given);
        if (held.Left != given.Left || held.Top != given.Top) {
            SayHeld(Number(given.Left) + u"," + Number(given.Top),
                    Number(held.Left) + u"," + Number(held.Top),
                    KeyPlace(kSpeakerSection, kSpeakerLineKeys[i], file));
        }
        Control& icon = p_.Face.Form().Get(kSpeakerIcons[i]);
        icon.Left = held.Left;
        icon.Top = held.Top;
    }
    // Redraws the 7.1 enable switch from the setting ApplyProfile stored just before calling this.
    ShowState(p_.Face, kEnableTag, p_.Settings.Virtual71Enabled);
    return lines.Outcome;
}

Status Profiles::ApplyProfile(const std::filesystem::path& file) {
    const Result<IniDocument> profile = LoadProfile(file);
    if (!profile) {
        return profile.error();
    }
    return ApplyProfile(*profile, file);
}

Status Profiles::ApplyProfile(const IniDocument& profile, const std::filesystem::path& file) {
    // A file with none of the five sections is refused before anything changes. One section is
    // enough for the rest to be read.
    if (std::none_of(std::begin(kProfileSections), std::end(kProfileSections),
                     [&profile](std::u16string_view name) { return profile.HasSection(name); })) {
        return Error{NotAProfile(p_.Face, file)};
    }
    SoundSettings& s = p_.Settings;
    // WritesEnabled is cleared when no device is active and is not set again here.
    if (!p_.DeviceActive) {
        s.WritesEnabled = 0;
    }
    // The engines are switched with the flags held before the lines are read. The equalizer engine
    // is switched again afterwards with the flag the lines left.
    p_.Chip.SwitchEqEngine(s.EqEnabled != 0);
    p_.Chip.Switch3dEngine(s.Enabled3D != 0);
    for (int preset = 1; preset <= 4; ++preset) {
        if (Status applied = ApplyEqLine(profile, file, preset); !applied) {
            return applied;
        }
    }
    p_.Chip.SwitchEqEngine(s.EqEnabled != 0);

    // Effect is held to 1..kEffectCount before SelectEffect sees it.
    const Result<std::int32_t> effect =
        ReadHeld(profile, file, u"Effect", u"CurrentEffect", 1, kEffectCount);
    if (!effect) {
        return effect.error();
    }
    p_.Effects.SelectEffect(*effect);

    const Result<std::int32_t> virtual71 =
        ReadHeld(profile, file, kSpeakerSection, u"7ch1EN", 0, 1);
    if (!virtual71) {
        return virtual71.error();
    }
    s.Virtual71Enabled = *virtual71;
    // The speaker vector is computed and sent even when placing stopped at a bad line.
    const Status placed = PlaceSpeakers(profile, file);
    // The icons placed, all or those before a bad line, are heard where they are shown.
    p_.Speakers.SendSpeakerVector(p_.Speakers.ComputeSpeakerVector());
    if (!placed) {
        return placed;
    }

    // The only key a profile may leave out.
    if (!profile.Read(u"LED", u"LEDON", kRoom).empty()) {
        const Result<std::int32_t> ledOn = ReadHeld(profile, file, u"LED", u"LEDON", 0, 1);
        if (!ledOn) {
            return ledOn.error();
        }
        s.LedOn = *ledOn;
        ShowState(p_.Face, kLedTag, s.LedOn);
        p_.Chip.RestoreLedLine(s.LedOn);
    }
    // Shows the page stored in the settings once all values are applied.
    p_.Face.ShowPage(s.CurrentPage);
    return Ok();
}

bool Profiles::ChipOpens() {
    // A non-null handle from Open counts as an open chip. Both commands return silently without
    // one.
    return p_.Chip.Open() != nullptr;
}

void Profiles::SaveProfileCommand() {
    if (!ChipOpens()) {
        return;
    }
    const std::filesystem::path folder = UserProfileFolder(p_.Config.ProfileFolderName);
    std::error_code error;
    // A failure to create the folder is ignored here; the dialog opens anyway.
    std::filesystem::create_directories(folder, error);
    const auto chosen = p_.Host.ChooseProfileToSave(folder, kSuggestedName,
                                                    p_.Face.LanguageText(u"LabelSaveForHeadset"));
    if (!chosen) {
        return;
    }
    std::filesystem::path file = chosen->File;
    // Any ".ini" in the file name counts, so "a.ini.bak" is kept as it is, while "mine" becomes
    // "mine.ini".
    if (FromPath(file.filename()).find(u".ini") == std::u16string::npos) {
        file += ".ini";
    }
    // The profile is marked for the headset only after a successful save with the dialog's box
    // ticked.
    if (const auto failed = SaveProfileTo(file)) {
        p_.Host.ShowWarning(*failed);
    } else if (chosen->ForHeadset) {
        if (const auto notMarked = p_.FollowOnSave(file)) {
            p_.Host.ShowWarning(CouldNotSave(p_.Face, *notMarked));
        }
    }
}

std::optional<std::u16string> Profiles::SaveProfileTo(const std::filesystem::path& file) {
    // A failed profile write skips remembering the path.
    if (const auto failed = WriteProfile(file)) {
        return CouldNotSave(p_.Face, *failed);
    }
    // The program's folder is not the user's to write once installed: the last profile's
    // place goes to the per-user configuration.
    IniWriteResult remembered =
        WriteIniString(UserChoiceFile(), kLastIniSection, kLastIniKey, FromPath(file));
    if (!remembered.ok()) {
        return CouldNotSave(p_.Face, {UserChoiceFile(), std::move(remembered.Reason)});
    }
    return std::nullopt;
}

void Profiles::LoadProfileCommand() {
    if (!ChipOpens()) {
        return;
    }
    // The per-user record comes first. The configured file is read only when the per-user one
    // gives nothing.
    std::u16string last = ReadIniString(UserChoiceFile(), kLastIniSection, kLastIniKey, kRoom);
    if (last.empty()) {
        last = ReadIniString(ToPath(p_.Config.ConfigFilePath), kLastIniSection, kLastIniKey, kRoom);
    }
    std::filesystem::path folder;
    if (!last.empty()) {
        // Opens the dialog in the remembered file's folder part without its last character. When
        // that part is 0 or 1 long, the whole remembered text is used as the folder.
        const std::size_t folderEnd = FolderPartLength(last);
        folder = ToPath(folderEnd <= 1 ? last : last.substr(0, folderEnd - 1));
    } else {
        folder = UserProfileFolder(p_.Config.ProfileFolderName);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    const auto chosen = p_.Host.ChooseProfileToLoad(folder);
    if (!chosen) {
        return;
    }
    // On error, the settings applied before the bad value stay, and the message is shown.
    if (Status applied = ApplyProfile(*chosen); !applied) {
        p_.Host.ShowWarning(applied.error().message);
    }
}

std::optional<WriteFailure> Profiles::SaveLastProfile() {
    std::error_code error;
    // The folder error is ignored because WriteProfile reports the failure itself.
    std::filesystem::create_directories(ProfileFolder(p_.Config.ProfileFolderName), error);
    return WriteProfile(LastProfileFile());  // a missing folder fails here, with its reason
}

std::optional<std::u16string> Profiles::LoadLastProfile() {
    const std::filesystem::path file = LastProfileFile();
    std::error_code error;
    // A link that leads nowhere counts as no file (the exit writes where it leads); one that
    // loops is in the way.
    if (!std::filesystem::exists(file, error) && !error) {
        return std::nullopt;
    }
    const Result<IniDocument> profile = IniDocument::Load(file);
    if (!profile) {
        // Kept, it would be warned about at every start while every exit's save failed on it.
        const std::u16string& reason = profile.error().message;
        // SetAside moves the file out of the way with the suffix. If that also fails, the message
        // says the file is in the way, with both reasons.
        const Result<std::filesystem::path> aside = SetAside(file, ".unreadable");
        return aside ? LastProfileSetAside(p_.Face, file, reason, *aside)
                     : LastProfileInTheWay(p_.Face, file, reason, aside.error().message);
    }
    // Returns a message for the user but keeps what was applied before the error.
    if (Status applied = ApplyProfile(*profile, file); !applied) {
        return u"Vocatra could not read all of its last settings and started with the rest: " +
               applied.error().message;
    }
    return std::nullopt;
}

Result<bool> Profiles::LoadDefaultProfile() {
    std::error_code error;
    // With the error_code overload, exists also yields false on an error, so that counts as no
    // file.
    if (!std::filesystem::exists(DefaultProfileFile(), error)) {
        return false;
    }
    if (Status applied = ApplyProfile(DefaultProfileFile()); !applied) {
        return applied.error();
    }
    return true;
}

Status Profiles::ApplyDefaultPresetLine() {
    // Applies only the current preset's line from the default file. The profile-section check of
    // ApplyProfile is not made here.
    const Result<IniDocument> profile = LoadProfile(DefaultProfileFile());
    if (!profile) {
        return profile.error();
    }
    return ApplyEqLine(*profile, DefaultProfileFile(), p_.Settings.CurrentPreset);
}

Result<bool> Profiles::PlaceSpeakersFromDefaults() {
    std::error_code error;
    // A directory, a missing file or an error all give false here.
    if (!std::filesystem::is_regular_file(DefaultProfileFile(), error)) {
        return false;
    }
    const Result<IniDocument> profile = LoadProfile(DefaultProfileFile());
    if (!profile) {
        return profile.error();
    }
    if (Status placed = PlaceSpeakers(*profile, DefaultProfileFile()); !placed) {
        return placed.error();
    }
    return true;
}

}  // namespace vocatra
