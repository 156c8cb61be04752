#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "ui/Control.h"
#include "ui/SkinEntry.h"

namespace vocatra {

// A loaded skin: one entry per picture key of "SkinSetting.ini" and the layout numbers.
struct SkinTable {
    std::map<std::u16string, SkinImageEntry, std::less<>> Entries;
    SkinImageEntry AboutLogo;  // "LogoImage" of section "About", for the About dialog

    std::int32_t EqSliderTop = 0;
    std::int32_t EqSliderTravel = 0;
    std::int32_t D3Travel = 0;
    std::int32_t MicSliderTop = 0;
    std::int32_t MicSliderTravel = 0;
    std::int32_t MicProgressLength = 0;
    std::int32_t VirtualCenterX = 0;
    std::int32_t VirtualCenterY = 0;
    std::int32_t VirtualRadius = 0;
    std::int32_t PreviousVirtualRadius = 0;
    bool TabSeparators = false;  // "BevelLine": the separators of a text tab row
    // "FocusColor" of section "Main", optional: the keyboard focus ring's colour.
    std::optional<Colour> FocusColour;

    // The entry of a picture key; a key the skin leaves out reads as an empty entry.
    const SkinImageEntry& Entry(std::u16string_view key) const;
    SkinImageEntry& MutableEntry(std::u16string_view key);
};

inline constexpr std::u16string_view kSkinSettingFileName = u"SkinSetting.ini";

// Reads every key of a skin's "SkinSetting.ini" in the order of the key table into `table`,
// whose entries are cleared first and whose layout numbers stay until their key is read.
// A layout key that is missing, short of items or not an integer stops the load there with
// an error naming the text; the keys after it stay empty.
Status LoadSkin(const std::filesystem::path& settingFile, bool oldLayout, SkinTable& table);

}  // namespace vocatra
