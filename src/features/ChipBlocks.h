#pragma once

#include <array>
#include <cstdint>

namespace vocatra {

// The equalizer register block: five 12-bit bands and the flag bits of register 0x129.
struct EqBlock {
    std::array<std::uint16_t, 5> Band{0x400, 0x400, 0x400, 0x400, 0x400};
    bool Bypass = true;
    bool Bit5Flag = true;
    bool Bit6Flag = true;
    bool Surround3D = false;
    std::uint8_t SpareByte = 0;
    bool LastSlotMarker = true;  // kept only in packed presets

    bool operator==(const EqBlock&) const = default;
};

// Every band flat, bypassed; the state of every preset at start-up.
inline constexpr EqBlock DefaultEqBlock{};

// The 3D effect: FBM and an alpha and a beta level (0..15) per side.
struct D3Params {
    bool ReservedFlag = false;  // kept in the configuration image only, never sent
    bool FbmBit = true;
    std::uint8_t LeftAlpha = 10;
    std::uint8_t LeftBeta = 3;
    std::uint8_t RightAlpha = 10;
    std::uint8_t RightBeta = 3;

    bool operator==(const D3Params&) const = default;
};

}  // namespace vocatra
