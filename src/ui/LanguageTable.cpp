/*
 * Reads a language pack, an INI file, into a LanguageTable. LoadLanguage resets the table and
 * reads the GlobalFont section's colours, face and size. Then, for each key of KeyTable's
 * sections, it parses the comma list under that section into a LanguageEntry through
 * ParseLanguageEntry, stopping at the first bad number with an error naming section, key and file.
 * FillLaterKeys then gives keys that the pack leaves without text English text in the look of an
 * older key. Entry looks up without adding; MutableEntry adds an empty entry for an unknown key.
 */
#include "ui/LanguageTable.h"

#include <optional>
#include <vector>

#include "common/CommaList.h"
#include "common/IniDocument.h"
#include "common/IntegerConversion.h"
#include "common/KeyError.h"
#include "common/Text.h"
#include "ui/SkinEntry.h"

namespace vocatra {
namespace {

// kValueRoom is the room handed to each Read, and kLanguageItems the item limit handed to
// SplitCommaList; captions are cut to kTextRoom characters and faces to kFaceRoom.
constexpr std::size_t kValueRoom = 255;
constexpr std::size_t kLanguageItems = 10;
constexpr std::size_t kTextRoom = 127;
constexpr std::size_t kFaceRoom = 63;
constexpr std::u16string_view kGlobalSection = u"GlobalFont";

// A section name may appear more than once, each time listing more keys read from that same
// section. DefaultPage is the page an entry gets when its list gives none.
struct LanguageSection {
    std::u16string_view Name;
    std::int32_t DefaultPage;
    std::vector<std::u16string_view> Keys;
};

// Built once on first use; the order here is the order keys are read in, and reading stops at the
// first bad entry.
const std::vector<LanguageSection>& KeyTable() {
    static const std::vector<LanguageSection> table{
        {u"Main",
         kEveryPage,
         {u"LabelMenu1", u"LabelMenu2", u"LabelMenu3", u"LabelPageEQ", u"LabelPage3D",
          u"LabelPageEffect", u"LabelPageMic", u"LabelPageVirtual7ch1", u"LabelActive",
          u"LabelUnDriver", u"LabelUnactive", u"LabelNoAccess", u"LabelSync", u"LabelSetting",
          u"LabelSX", u"LabelFeatures", u"LabelCompanyName", u"DeviceInLabel", u"DeviceOutLabel"}},
        {u"EQ",
         kEqPage,
         {u"LabelEQEnable", u"LableEQ3DEnable", u"LabelEQReset", u"LabelEQS1", u"LabelEQS2",
          u"LabelEQS3", u"LabelEQS4", u"LabelEQ60Hz", u"LabelEQ300Hz", u"LabelEQ1200Hz",
          u"LabelEQ3600Hz", u"LabelEQ12000Hz"}},
        {u"3D",
         k3dPage,
         {u"Label3DEnable", u"Label3DFBM", u"Label3DReset", u"Label3DLeftChannel",
          u"Label3DRightChannel", u"Label3DConnection"}},
        {u"Effect",
         kEffectPage,
         {u"LabelEffectNothing", u"LabelEffectTheater", u"LabelEffectBathroom",
          u"LabelEffectLivingroom", u"LabelEffectStoneGallery"}},
        {u"Mic", kMicPage, {u"LabelMicBoost", u"LabelMicMute", u"LabelMicGain", u"LabelMicValue"}},
        {u"Virtual7ch1",
         kVirtualPage,
         {u"Label7ch1Enable", u"LabelVirtualClockwise", u"LabelVirtualCounterclockwise",
          u"LabelVirtualEnlarge", u"LabelVirtualNarrow", u"Label7ch1Reset", u"LabelBee"}},
        {u"About", kEveryPage, {u"LabelAbout", u"LabelWeb"}},
        {u"Main", kEveryPage, {u"LabelWarning", u"LabelWarningNoService", u"LabelWarningNoAccess"}},
        {u"Mic", kMicPage, {u"LabelMicNoBoost"}},
        // The demo's offer to switch to a chip that was plugged in.
        {u"Demo", kEveryPage, {u"LabelDemoChipFound", u"LabelDemoSwitch", u"LabelDemoStay"}},
        // What the user is told about their files; "%1" is the file, "%2" the reason.
        {u"Messages",
         kEveryPage,
         {u"LabelSaveFailed", u"LabelNotAProfile", u"LabelLastProfileSetAside",
          u"LabelLastProfileInTheWay", u"LabelHeadsetProfileUnusable"}},
        // Optional tooltips, which also name the controls that show no caption.
        {u"Tips",
         kEveryPage,
         {u"LabelTipPageEQ",
          u"LabelTipPageEffect",
          u"LabelTipPageMic",
          u"LabelTipPageVirtual7ch1",
          u"LabelTipPageLED",
          u"LabelTipEQEnable",
          u"LabelTipEQ3DEnable",
          u"LabelTipEQReset",
          u"LabelTipEQ60Hz",
          u"LabelTipEQ300Hz",
          u"LabelTipEQ1200Hz",
          u"LabelTipEQ3600Hz",
          u"LabelTipEQ12000Hz",
          u"LabelTipEQS1",
          u"LabelTipEQS2",
          u"LabelTipEQS3",
          u"LabelTipEQS4",
          u"LabelTip3DFBM",
          u"LabelTip3DAlpha",
          u"LabelTip3DBeta",
          u"LabelTip3DLeftAlpha",
          u"LabelTip3DLeftBeta",
          u"LabelTip3DRightAlpha",
          u"LabelTip3DRightBeta",
          u"LabelTip3DReset",
          u"LabelTipEffectNothing",
          u"LabelTipEffectTheater",
          u"LabelTipEffectBathroom",
          u"LabelTipEffectLivingroom",
          u"LabelTipEffectStoneGallery",
          u"LabelTipMicBoost",
          u"LabelTipMicMute",
          u"LabelTipMicGain",
          u"LabelTip7ch1Enable",
          u"LabelTipVirtualClockwise",
          u"LabelTipVirtualCounterclockwise",
          u"LabelTipVirtualNarrow",
          u"LabelTipVirtualEnlarge",
          u"LabelTip7ch1Reset",
          u"LabelTipSpeakerL",
          u"LabelTipSpeakerC",
          u"LabelTipSpeakerR",
          u"LabelTipSpeakerLS",
          u"LabelTipSpeakerRS",
          u"LabelTipSpeakerLB",
          u"LabelTipSpeakerRB",
          u"LabelTipSpeakerSUB",
          u"LabelTipBee",
          u"LabelTipLED",
          u"LabelTipMenu1",
          u"LabelTipMenu2",
          u"LabelTipMenu3",
          u"LabelTipMinimize",
          u"LabelTipClose",
          u"LabelTipStatus",
          u"LabelTipActivePreset",
          u"LabelTipMicLevel",
          u"LabelTipTrayMicMuted"}},
        // The LED dialog's title and texts.
        {u"LED",
         kEveryPage,
         {u"LabelLEDTitle",
          u"LabelLEDColorSet",
          u"LabelLEDSelectColor",
          u"LabelLEDBrightness",
          u"LabelLEDBrightnessLevel",
          u"LabelLEDEffect",
          u"LabelLEDOff",
          u"LabelLEDSingle",
          u"LabelLEDBlinking",
          u"LabelLEDBreathe",
          u"LabelLEDRainbow",
          u"LabelLEDMultiBreathe",
          u"LabelLEDSingleRandom",
          u"LabelLEDNumber",
          u"LabelLED1",
          u"LabelLED2",
          u"LabelLEDAll",
          u"LabelLEDMasterSlave",
          u"LabelLEDMaster",
          u"LabelLEDSlave"}},
        // "%1" is the program's version.
        {u"About", kEveryPage, {u"LabelVersion"}},
        {u"Dialogs", kEveryPage, {u"LabelClose", u"LabelSaveForHeadset"}},
        {u"Tray",
         kEveryPage,
         {u"LabelTrayShow", u"LabelTrayHide", u"LabelTrayLanguage", u"LabelTraySkin",
          u"LabelTrayQuit"}},
    };
    return table;
}

// The first item of a "GlobalFont" number, or `unset` when the value is empty.
template <typename T>
Result<T> ReadGlobalNumber(const IniDocument& document, std::u16string_view key, T unset) {
    // The value is split as a comma list, like an entry, and only its first item counts: 255,0
    // gives 255.
    const std::u16string value = document.Read(kGlobalSection, key, kValueRoom);
    const std::vector<std::u16string> items = SplitCommaList(value, kLanguageItems);
    // -1 is the unset marker for all three global numbers, so an explicit -1 in the pack means the
    // same as no value.
    if (items.empty() || items[0].empty()) {
        return unset;
    }
    Result<std::int32_t> number = StrictToInt(items[0]);
    if (!number) {
        return number.error();
    }
    return static_cast<T>(*number);
}

// Returned by Entry for keys the table lacks, so a read-only lookup never inserts.
const LanguageEntry kEmptyEntry{};

// Keys that packs made before them leave out: such a pack shows the English text in the look
// of the older key beside it.
struct LaterKey {
    std::u16string_view Key;
    std::u16string_view LookOf;
    std::u16string_view English;
};
constexpr LaterKey kLaterKeys[] = {
    {u"LabelNoAccess", u"LabelUnactive", u"Headset found, no permission"},
    {u"LabelWarningNoService", u"LabelWarning",
     u"The headset is plugged in but Vocatra's driver service is not running. Start it with "
     u"this command:"},
    {u"LabelWarningNoAccess", u"LabelWarning",
     u"The headset is plugged in but this user may not open it. Install Vocatra's udev rule, "
     u"then plug the headset in again."},
    {u"LabelDemoChipFound", u"LabelWarning", u"A headset with a supported chip is plugged in."},
    {u"LabelDemoSwitch", u"LabelWarning", u"Switch to it"},
    {u"LabelDemoStay", u"LabelWarning", u"Stay in the demo"},
    {u"LabelSaveFailed", u"LabelWarning", u"Vocatra could not save %1: %2."},
    {u"LabelNotAProfile", u"LabelWarning", u"%1 is not a Vocatra profile."},
    {u"LabelLastProfileSetAside", u"LabelWarning",
     u"Vocatra could not read its last settings %1 (%2) and set the file aside as %3."},
    {u"LabelLastProfileInTheWay", u"LabelWarning",
     u"Vocatra could not read its last settings %1 (%2) nor set the file aside (%3). Remove it "
     u"so that they can be saved."},
    {u"LabelMicNoBoost", u"LabelWarning",
     u"This microphone has no automatic gain control, so it has no Mic boost. Set its level "
     u"with Input gain instead."},
    {u"LabelLEDTitle", u"LabelWarning", u"LED lighting"},
    {u"LabelLEDColorSet", u"LabelWarning", u"Colour set"},
    {u"LabelLEDSelectColor", u"LabelWarning", u"Select colour"},
    {u"LabelLEDBrightness", u"LabelWarning", u"Brightness"},
    {u"LabelLEDBrightnessLevel", u"LabelWarning", u"Level:"},
    {u"LabelLEDEffect", u"LabelWarning", u"Effect"},
    {u"LabelLEDOff", u"LabelWarning", u"LED off"},
    {u"LabelLEDSingle", u"LabelWarning", u"Single colour"},
    {u"LabelLEDBlinking", u"LabelWarning", u"Blinking"},
    {u"LabelLEDBreathe", u"LabelWarning", u"Breathe"},
    {u"LabelLEDRainbow", u"LabelWarning", u"Rainbow"},
    {u"LabelLEDMultiBreathe", u"LabelWarning", u"Multi breathe"},
    {u"LabelLEDSingleRandom", u"LabelWarning", u"Single random"},
    {u"LabelLEDNumber", u"LabelWarning", u"LEDs"},
    {u"LabelLED1", u"LabelWarning", u"LED 1"},
    {u"LabelLED2", u"LabelWarning", u"LED 2"},
    {u"LabelLEDAll", u"LabelWarning", u"All LEDs"},
    {u"LabelLEDMasterSlave", u"LabelWarning", u"Master / slave"},
    {u"LabelLEDMaster", u"LabelWarning", u"Master"},
    {u"LabelLEDSlave", u"LabelWarning", u"Slave"},
    {u"LabelVersion", u"LabelAbout", u"Version %1"},
    {u"LabelClose", u"LabelWarning", u"Close"},
    {u"LabelTrayShow", u"LabelWarning", u"Show Vocatra"},
    {u"LabelTrayHide", u"LabelWarning", u"Hide Vocatra"},
    {u"LabelTrayLanguage", u"LabelWarning", u"Language"},
    {u"LabelTraySkin", u"LabelWarning", u"Skin"},
    {u"LabelTrayQuit", u"LabelWarning", u"Quit"},
    {u"LabelHeadsetProfileUnusable", u"LabelWarning",
     u"The profile for this headset was not loaded (%1). The headset keeps its settings."},
    {u"LabelSaveForHeadset", u"LabelWarning", u"Load for this headset"},
    // No older key stands where the test tone's box does: it keeps the window's own look.
    {u"LabelBee", u"", u"Bee"},
};

// Runs after every key was read, so the LookOf entries are complete. Any entry with empty text is
// replaced whole, even one whose list gave colours or a place: a value of ,255 loses its colour to
// the older key's.
void FillLaterKeys(LanguageTable& table) {
    for (const LaterKey& later : kLaterKeys) {
        LanguageEntry& entry = table.MutableEntry(later.Key);
        if (entry.Text.empty()) {
            entry = table.Entry(later.LookOf);
            entry.Text = later.English;
        }
    }
}

}  // namespace

const LanguageEntry& LanguageTable::Entry(std::u16string_view key) const {
    const auto it = Entries.find(key);
    return it == Entries.end() ? kEmptyEntry : it->second;
}

LanguageEntry& LanguageTable::MutableEntry(std::u16string_view key) {
    const auto it = Entries.find(key);
    // A found key is returned in place; an unknown key gets a default entry under a new string
    // key, which stays in the table afterwards.
    return it != Entries.end() ? it->second : Entries[std::u16string(key)];
}

Result<LanguageEntry> ParseLanguageEntry(std::u16string_view value, std::int32_t defaultPage,
                                         bool oldLayout) {
    // Items by position: 0 text, 1 and 2 released and pressed colours, 3 face, 4 size in points, 5
    // to 8 left, top, width and height, 9 page; a missing or empty item leaves its field unset.
    // Equalizer,255,65280,,9 gives red released, green pressed, the label's own face, 9 points and
    // the section's page.
    const std::vector<std::u16string> items = SplitCommaList(value, kLanguageItems);
    const auto item = [&items](std::size_t index) -> std::u16string_view {
        return index < items.size() ? std::u16string_view(items[index]) : std::u16string_view();
    };
    LanguageEntry entry;
    entry.Text = CutTo(item(0), kTextRoom);
    if (!item(3).empty()) {
        entry.FontName = CutTo(item(3), kFaceRoom);
        entry.HasFontName = true;
    }
    // Ties an item's position to its field and its given flag, so one loop parses all eight
    // numbers.
    struct NumberItem {
        std::size_t Index;
        std::int32_t* Field;
        bool* Given;
        bool OnScreen = true;  // a size or place, held to what a screen can show
    };
    // Colours are parsed as signed numbers into these locals and cast to Colour afterwards,
    // because the NumberItem table points only at int32 fields.
    std::int32_t colorUp = 0;
    std::int32_t colorDown = 0;
    bool pageGiven = false;
    const NumberItem numbers[] = {
        {1, &colorUp, &entry.HasColorUp, false},  {2, &colorDown, &entry.HasColorDown, false},
        {4, &entry.FontSize, &entry.HasFontSize}, {5, &entry.Left, &entry.HasLeft},
        {6, &entry.Top, &entry.HasTop},           {7, &entry.Width, &entry.HasWidth},
        {8, &entry.Height, &entry.HasHeight},     {9, &entry.Page, &pageGiven},
    };
    // The first item that is not a whole number ends the parse with its error, and the whole entry
    // is discarded.
    for (const NumberItem& number : numbers) {
        if (item(number.Index).empty()) {
            continue;
        }
        Result<std::int32_t> parsed = StrictToInt(item(number.Index));
        if (!parsed) {
            return parsed.error();
        }
        *number.Field = number.OnScreen ? ClampToScreen(*parsed) : *parsed;
        *number.Given = true;
    }
    entry.ColorUp = static_cast<Colour>(colorUp);
    entry.ColorDown = static_cast<Colour>(colorDown);
    // Page is always set: either the list's value or the section's default, which is kEveryPage
    // for the general sections.
    if (!pageGiven) {
        entry.Page = defaultPage;
    }
    // Left and Top go with their flags to ShiftOldLayout after clamping, so it works on the
    // clamped values.
    ShiftOldLayout(oldLayout, defaultPage, entry.HasLeft, entry.Left, entry.HasTop, entry.Top);
    return entry;
}

Status LoadLanguage(const std::filesystem::path& languageFile, bool oldLayout,
                    LanguageTable& table) {
    // The table is cleared first; on an error LoadLanguage returns at once, leaving only what was
    // read before the failing key.
    table = LanguageTable{};
    const Result<IniDocument> document = IniDocument::Load(languageFile);
    if (!document) {
        return Error{u"Cannot read the language file '" + FromPath(languageFile) + u"': " +
                     document.error().message + u"."};
    }
    // A global number that is present but not a whole number fails the whole load, with an error
    // naming GlobalFont and the key.
    Result<std::int64_t> up = ReadGlobalNumber<std::int64_t>(*document, u"ColorUp", -1);
    if (!up) {
        return KeyError(up.error(), kGlobalSection, u"ColorUp", languageFile);
    }
    table.Global.ColorUp = *up;
    Result<std::int64_t> down = ReadGlobalNumber<std::int64_t>(*document, u"ColorDown", -1);
    if (!down) {
        return KeyError(down.error(), kGlobalSection, u"ColorDown", languageFile);
    }
    table.Global.ColorDown = *down;
    // The face is read as a whole string, not as a comma list, then cut to kFaceRoom characters;
    // an empty face leaves each label its own.
    table.Global.Font = CutTo(document->Read(kGlobalSection, u"Font", kValueRoom), kFaceRoom);
    Result<std::int32_t> size = ReadGlobalNumber<std::int32_t>(*document, u"FontSize", -1);
    if (!size) {
        return KeyError(size.error(), kGlobalSection, u"FontSize", languageFile);
    }
    // Only the size is held to the screen; the colours keep whatever value was parsed.
    table.Global.FontSize = ClampToScreen(*size);

    for (const LanguageSection& section : KeyTable()) {
        for (std::u16string_view key : section.Keys) {
            Result<LanguageEntry> entry = ParseLanguageEntry(
                document->Read(section.Name, key, kValueRoom), section.DefaultPage, oldLayout);
            if (!entry) {
                return KeyError(entry.error(), section.Name, key, languageFile);
            }
            // Assigning by key means that a key listed twice keeps its last parse.
            table.Entries[std::u16string(key)] = std::move(entry).value();
        }
    }
    // Later keys are filled only after all sections, since they copy entries read from other
    // sections.
    FillLaterKeys(table);
    return Ok();
}

}  // namespace vocatra
