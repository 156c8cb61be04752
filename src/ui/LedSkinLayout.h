#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "common/Result.h"

namespace vocatra {

// How a skin lays out the LED dialog, from the "LED" section of its "SkinSetting.ini": which
// groups are shown and where the seven effect choices stand (by effect, Tags 1 to 7).
struct LedSkinLayout {
    struct Place {
        std::int32_t Left = 0;
        std::int32_t Top = 0;
        bool operator==(const Place&) const = default;
    };

    bool ColourSet = true;
    bool Brightness = true;
    bool LedNumber = true;
    bool MasterSlave = true;
    std::array<Place, 7> Effects{};
};

// Reads the section each time the dialog opens. Every value is required and read strictly:
// a missing or non-integer value is an error naming the text, the key and the file.
Result<LedSkinLayout> ReadLedSkinLayout(const std::filesystem::path& settingFile);

}  // namespace vocatra
