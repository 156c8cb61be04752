#pragma once

#include <array>
#include <cstdint>

namespace vocatra {

// Five 12-bit band values for 60, 300, 1200, 3600 and 12000 Hz; 0x400 is flat.
struct EqPreset {
    static constexpr std::uint16_t kFlat = 0x400;
    std::array<std::uint16_t, 5> Bands{kFlat, kFlat, kFlat, kFlat, kFlat};
};

struct SpeakerPosition {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
};

// Every current sound setting, in the order a profile stores them, then those kept only while
// the program runs, then the two flags that gate chip writes.
struct SoundSettings {
    std::array<EqPreset, 4> Presets{};
    std::int32_t EqEnabled = 0;
    std::uint8_t LeftAlpha = 10;
    std::uint8_t LeftBeta = 3;
    std::uint8_t RightAlpha = 10;
    std::uint8_t RightBeta = 3;
    std::int32_t Fbm = 1;
    std::int32_t Enabled3D = 0;
    std::int32_t CurrentEffect = 1;                     // 1 Nothing .. 5 StoneGallery
    std::array<SpeakerPosition, 8> SpeakerPositions{};  // C, L, LS, LB, RB, RS, SUB, R
    std::int32_t Virtual71Enabled = 0;
    std::int32_t LedOn = 1;

    std::int32_t CurrentPreset = 1;  // 1..4
    std::int32_t CurrentPage = 1;    // 1 EQ, 2 Effect, 3 Mic, 4 Virtual 7.1, 5 3D
    std::int32_t MicBoost = 0;
    std::int32_t MicMute = 0;
    std::int32_t MicGainPercent = 0;

    // Equalizer and 3D register writes reach the chip only while this is 1.
    std::int32_t WritesEnabled = 0;
    // 1 while a profile is written: presets are unpacked without touching the chip.
    std::int32_t SavingProfile = 0;
};

}  // namespace vocatra
