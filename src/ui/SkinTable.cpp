/*
 * Loads a skin's settings file into a SkinTable by walking a fixed key table of section, key and
 * default page. Picture keys are parsed into entries, with the About logo kept in its own field.
 * Layout keys fill the table's number fields and must hold strict integers, or the whole load
 * fails at that key. The key table is built once and its order is the read order, so a failing
 * layout key leaves every later key unread. Lookups return a shared empty entry for keys the skin
 * lacks, and the focus colour is read last as an optional extra.
 */
#include "ui/SkinTable.h"

#include <array>
#include <optional>
#include <vector>

#include "common/CommaList.h"
#include "common/IniDocument.h"
#include "common/IntegerConversion.h"
#include "common/KeyError.h"
#include "common/Text.h"

namespace vocatra {
namespace {

// The largest value length passed to Read for each key.
constexpr std::size_t kValueRoom = 255;
// Split limit for layout values. ReadLayout uses at most the first three items.
constexpr std::size_t kLayoutItems = 6;

// Picture keys are None. The other kinds say which table numbers a layout key sets.
enum class Layout { None, EqSlider, MicSlider, MicProgressLength, VirtualCenter, BevelLine };

// One row of the key table: the section and key in the file, the page their entries default to,
// and the layout kind.
struct SkinKey {
    std::u16string_view Section;
    std::u16string Key;
    std::int32_t DefaultPage;
    Layout LayoutKey = Layout::None;
};

// Expands "Name{Up,Down}"-style groups as the key table lists them.
void Add(std::vector<SkinKey>& keys, std::u16string_view section, std::int32_t page,
         std::initializer_list<std::u16string_view> names) {
    for (std::u16string_view name : names) {
        keys.push_back({section, std::u16string(name), page});
    }
}

void AddPair(std::vector<SkinKey>& keys, std::u16string_view section, std::int32_t page,
             std::u16string_view stem, std::u16string_view suffix = u"Image") {
    // "CloseImageUp"/"CloseImageDown" put the state last, "VirtualClockwiseUpImage" before
    // "Image"; the suffix says which.
    if (suffix == u"Image") {
        keys.push_back({section, std::u16string(stem) + u"ImageUp", page});
        keys.push_back({section, std::u16string(stem) + u"ImageDown", page});
    } else {
        keys.push_back({section, std::u16string(stem) + u"UpImage", page});
        keys.push_back({section, std::u16string(stem) + u"DownImage", page});
    }
}

void AddNumbered(std::vector<SkinKey>& keys, std::u16string_view section, std::int32_t page,
                 std::u16string_view stem, int count) {
    for (int i = 1; i <= count; ++i) {
        // Appends a single digit 1..count, so the counts used here (4 and 5) stay below 10. For
        // example, "EQButtonLineImage1" to "EQButtonLineImage5".
        keys.push_back({section, std::u16string(stem) + char16_t(u'0' + i), page});
    }
}

void AddBands(std::vector<SkinKey>& keys, std::int32_t page, std::u16string_view suffix) {
    for (std::u16string_view band : {u"60Hz", u"300Hz", u"1200Hz", u"3600Hz", u"12000Hz"}) {
        // All five bands sit in section EQ. The page argument lets the BarDown keys be every-page
        // while bars and sliders belong to the EQ page.
        keys.push_back({u"EQ", u"EQ" + std::u16string(band) + std::u16string(suffix), page});
    }
}

void AddLayout(std::vector<SkinKey>& keys, std::u16string_view section, std::u16string_view key,
               Layout layout) {
    // Layout keys carry no page. Their LayoutKey routes them to ApplyLayout instead of
    // ParseSkinEntry.
    keys.push_back({section, std::u16string(key), kEveryPage, layout});
}

// The order here is the order LoadSkin reads keys in, so a bad layout key leaves every key listed
// after it unread.
std::vector<SkinKey> BuildKeyTable() {
    std::vector<SkinKey> k;
    constexpr std::u16string_view kMain = u"Main";
    Add(k, kMain, kEveryPage, {u"MainFormImage"});
    AddPair(k, kMain, kEveryPage, u"Close");
    AddPair(k, kMain, kEveryPage, u"Minimize");
    Add(k, kMain, kEveryPage, {u"DeviceActiveImage"});
    AddPair(k, kMain, kEveryPage, u"Menu1");
    AddPair(k, kMain, kEveryPage, u"Menu2");
    AddPair(k, kMain, kEveryPage, u"Menu3");
    Add(k, kMain, kEveryPage, {u"LogoImage"});
    AddPair(k, kMain, kEveryPage, u"Led");
    // One left picture per page, chosen by MainLeftImage's binding from the current page.
    AddNumbered(k, kMain, kEveryPage, u"MainLeftImage", 4);
    AddPair(k, kMain, kEveryPage, u"DeviceActive", u"UpImage");
    AddPair(k, kMain, kEveryPage, u"DeviceUnActive", u"UpImage");

    constexpr std::u16string_view kEq = u"EQ";
    Add(k, kEq, kEqPage, {u"Back_EQImage"});
    AddPair(k, kEq, kEqPage, u"EQEQEN");
    AddPair(k, kEq, kEqPage, u"EQ3DEN");
    AddPair(k, kEq, kEqPage, u"EQReset");
    for (std::u16string_view preset : {u"EQS1", u"EQS2", u"EQS3", u"EQS4"}) {
        AddPair(k, kEq, kEqPage, preset);
    }
    AddNumbered(k, kEq, kEqPage, u"EQButtonLineImage", 5);
    Add(k, kEq, kEqPage, {u"EQGraduationImage"});
    AddBands(k, kEqPage, u"BarImage");
    AddBands(k, kEqPage, u"SliderImage");
    // BarDown keys are every-page, so ShiftOldLayout never moves their coordinates in old-layout
    // packs.
    AddBands(k, kEveryPage, u"BarDownImage");
    // Read after all EQ pictures, so a bad EQSlider value still leaves the EQ entries loaded but
    // stops before the 3D section.
    AddLayout(k, kEq, u"EQSlider", Layout::EqSlider);

    constexpr std::u16string_view k3d = u"3D";
    Add(k, k3d, k3dPage, {u"Back_3DImage"});
    AddPair(k, k3d, k3dPage, u"D33DEN");
    AddPair(k, k3d, k3dPage, u"D3FBM");
    AddPair(k, k3d, k3dPage, u"D3Reset");
    Add(k, k3d, k3dPage,
        {u"D3LChannelImage",        u"D3RChannelImage",         u"D3ConnectionImage",
         u"D3AlphaIndepImage",      u"D3AlphaDepImage",         u"D3AlphaInvImage",
         u"D3BetaIndepImage",       u"D3BetaDepImage",          u"D3BetaInvImage",
         u"D3ButtonLineImage1",     u"D3ButtonLineImage2",      u"D3LAlphaGraduationImage",
         u"D3LBetaGraduationImage", u"D3RAlphaGraduationImage", u"D3RBetaGraduationImage",
         u"D3LAlphaBarImage",       u"D3LBetaBarImage",         u"D3RAlphaBarImage",
         u"D3RBetaBarImage",        u"D3LAlphaSliderImage",     u"D3LBetaSliderImage",
         u"D3RAlphaSliderImage",    u"D3RBetaSliderImage"});

    constexpr std::u16string_view kEffect = u"Effect";
    Add(k, kEffect, kEffectPage, {u"Back_EffectImage"});
    for (std::u16string_view room :
         {u"Non", u"Theater", u"Bathroom", u"Livingroom", u"StoneGallery"}) {
        AddPair(k, kEffect, kEffectPage, u"EffectButton" + std::u16string(room));
    }
    AddNumbered(k, kEffect, kEffectPage, u"EffectButtonLineImage", 4);
    Add(k, kEffect, kEffectPage,
        {u"EffectPicNonImage", u"EffectPicTheaterImage", u"EffectPicBathroomImage",
         u"EffectPicLivingroomImage", u"EffectPicStoneGalleryImage"});

    constexpr std::u16string_view kMic = u"Mic";
    Add(k, kMic, kMicPage, {u"Back_MicImage"});
    AddPair(k, kMic, kMicPage, u"MicBoost");
    AddPair(k, kMic, kMicPage, u"MicMute");
    Add(k, kMic, kMicPage,
        {u"MicButtonLineImage", u"MicPicImage", u"MicProgressImage", u"MicGainImage",
         u"MicGraduationImage", u"MicBarImage", u"MicSliderImage", u"MicValueImage"});
    // Like the EQ BarDown keys, this belongs to every page and is not shifted in old-layout packs.
    Add(k, kMic, kEveryPage, {u"MicBarDownImage"});
    AddLayout(k, kMic, u"MicSlider", Layout::MicSlider);
    AddLayout(k, kMic, u"MicProgressLength", Layout::MicProgressLength);

    constexpr std::u16string_view kVirtual = u"Virtual7ch1";
    Add(k, kVirtual, kVirtualPage, {u"Back_Virtual7p1Image"});
    AddPair(k, kVirtual, kVirtualPage, u"VirtualEnable");
    for (std::u16string_view name : {u"VirtualClockwise", u"VirtualCounterclockwise",
                                     u"VirtualEnlarge", u"VirtualNarrow", u"VirtualReset"}) {
        AddPair(k, kVirtual, kVirtualPage, name, u"UpImage");
    }
    Add(k, kVirtual, kVirtualPage,
        {u"VirtualPicImage", u"VirtualCImage", u"VirtualLImage", u"VirtualLSImage",
         u"VirtualLBImage", u"VirtualRBImage", u"VirtualRSImage", u"VirtualRImage",
         u"VirtualSUBImage"});
    // Read before BeeImage, so a bad VirtualCenter value leaves BeeImage and all later keys
    // unread.
    AddLayout(k, kVirtual, u"VirtualCenter", Layout::VirtualCenter);
    // The test tone's bee; a pack without it shows no bee, and the test runs all the same.
    Add(k, kVirtual, kVirtualPage, {u"BeeImage"});

    // Same key name as the main logo but a different section. LoadSkin stores it in AboutLogo,
    // because Entries is keyed by name alone and it would otherwise replace the main logo.
    Add(k, u"About", kEveryPage, {u"LogoImage"});
    Add(k, kMain, kEveryPage,
        {u"PageEQUpImage", u"PageEffectUpImage", u"PageMicUpImage", u"PageVirtual7p1UpImage",
         u"PageEQDownImage", u"PageEffectDownImage", u"PageMicDownImage",
         u"PageVirtual7p1DownImage"});
    // The LED tab uses the "UpImage" style, giving "PageLEDUpImage" and "PageLEDDownImage".
    AddPair(k, kMain, kEveryPage, u"PageLED", u"UpImage");
    AddLayout(k, kMain, u"BevelLine", Layout::BevelLine);
    return k;
}

const std::vector<SkinKey>& KeyTable() {
    static const std::vector<SkinKey> table = BuildKeyTable();
    return table;
}

// The integer items of a layout key, all required and each a whole decimal integer.
template <std::size_t N>
Result<std::array<std::int32_t, N>> ReadLayout(std::u16string_view value) {
    const std::vector<std::u16string> items = SplitCommaList(value, kLayoutItems);
    std::array<std::int32_t, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        // An item past the end is read as empty text, so a value with too few items fails here
        // like a non-integer item does.
        Result<std::int32_t> number = StrictToInt(i < items.size() ? items[i] : u"");
        if (!number) {
            return number.error();
        }
        // Clamping happens only after the strict read has succeeded.
        numbers[i] = ClampToScreen(*number);
    }
    return numbers;
}

Status ApplyLayout(Layout layout, std::u16string_view value, bool oldLayout, SkinTable& table) {
    // Old layouts count tops and centres from the page area. Travel, radius and length are
    // distances and are not shifted. For example, EQSlider "50,120" in an old pack gives
    // EqSliderTop 154 and EqSliderTravel 120.
    const std::int32_t shiftLeft = oldLayout ? kOldLayoutLeft : 0;
    const std::int32_t shiftTop = oldLayout ? kOldLayoutTop : 0;
    switch (layout) {
        case Layout::EqSlider:
        case Layout::MicSlider: {
            auto numbers = ReadLayout<2>(value);
            if (!numbers) {
                return numbers.error();
            }
            if (layout == Layout::EqSlider) {
                table.EqSliderTop = (*numbers)[0] + shiftTop;
                table.EqSliderTravel = (*numbers)[1];
                // EQSlider's travel also serves the 3D sliders, which have no layout key of their
                // own.
                table.D3Travel = (*numbers)[1];
            } else {
                table.MicSliderTop = (*numbers)[0] + shiftTop;
                table.MicSliderTravel = (*numbers)[1];
            }
            return Ok();
        }
        case Layout::MicProgressLength:
        case Layout::BevelLine: {
            auto numbers = ReadLayout<1>(value);
            if (!numbers) {
                return numbers.error();
            }
            if (layout == Layout::MicProgressLength) {
                table.MicProgressLength = (*numbers)[0];
            } else {
                // Any non-zero number turns the separators on; 0 turns them off.
                table.TabSeparators = (*numbers)[0] != 0;
            }
            return Ok();
        }
        case Layout::VirtualCenter: {
            // The old radius is saved before the read, so it is updated even when the value then
            // fails.
            table.PreviousVirtualRadius = table.VirtualRadius;
            auto numbers = ReadLayout<3>(value);
            if (!numbers) {
                return numbers.error();
            }
            table.VirtualCenterX = (*numbers)[0] + shiftLeft;
            table.VirtualCenterY = (*numbers)[1] + shiftTop;
            table.VirtualRadius = (*numbers)[2];
            return Ok();
        }
        case Layout::None:
            break;
    }
    return Ok();
}

// Shared default entry that Entry returns for absent keys. Being const, it can only be read.
const SkinImageEntry kEmptyEntry{};

}  // namespace

const SkinImageEntry& SkinTable::Entry(std::u16string_view key) const {
    // Entries compares with std::less<>, so find takes the view without building a string.
    const auto it = Entries.find(key);
    return it == Entries.end() ? kEmptyEntry : it->second;
}

SkinImageEntry& SkinTable::MutableEntry(std::u16string_view key) {
    const auto it = Entries.find(key);
    // Only a missing key allocates a string, and that inserts a default, not-given entry.
    return it != Entries.end() ? it->second : Entries[std::u16string(key)];
}

Status LoadSkin(const std::filesystem::path& settingFile, bool oldLayout, SkinTable& table) {
    // Entries and the About logo are reset, but layout numbers are not, so after a failed load
    // later layout fields keep the previous skin's values.
    table.Entries.clear();
    table.AboutLogo = SkinImageEntry{};
    const Result<IniDocument> document = IniDocument::Load(settingFile);
    if (!document) {
        return Error{u"Cannot read the skin file '" + FromPath(settingFile) + u"': " +
                     document.error().message + u"."};
    }
    for (const SkinKey& key : KeyTable()) {
        const std::u16string value = document->Read(key.Section, key.Key, kValueRoom);
        if (key.LayoutKey != Layout::None) {
            Status applied = ApplyLayout(key.LayoutKey, value, oldLayout, table);
            if (!applied) {
                return KeyError(applied.error(), key.Section, key.Key, settingFile);
            }
            continue;
        }
        SkinImageEntry entry = ParseSkinEntry(value, key.DefaultPage, oldLayout);
        // Both sections have a LogoImage key, so the About one must stay out of Entries.
        if (key.Section == u"About") {
            table.AboutLogo = std::move(entry);
        } else {
            table.Entries[key.Key] = std::move(entry);
        }
    }
    // Optional: a value that is not a colour leaves the ring its default colour.
    const Result<std::int32_t> focus =
        StrictToInt(document->Read(u"Main", u"FocusColor", kValueRoom));
    // Reset first so a skin without a valid colour does not keep the previous skin's colour.
    table.FocusColour.reset();
    // A failed read or a negative number leaves no colour; 0 is accepted as a colour.
    if (focus && *focus >= 0) {
        table.FocusColour = static_cast<Colour>(*focus);
    }
    return Ok();
}

}  // namespace vocatra
