/*
 * Keeps a 2048-byte image laid out like the chip's configuration memory: a 256-byte default table
 * at the start and 0xFF everywhere after it. Four 16-byte EQ preset slots start at 0x100, and the
 * 3D values sit at 0xA1, 0xE7 and 0xE8. A preset packs five 12-bit bands and the flag bits into
 * eight bytes, plus a spare byte and a marker byte at the slot's end; unpacking reverses the same
 * layout. The same decoder reads 3D values from the image and from the default table.
 */
#include "features/ConfigImage.h"

#include <algorithm>

namespace vocatra {
namespace {

constexpr std::size_t kTableSize = 256;
constexpr std::size_t kFlagsByte = 0xA1;  // bit 7 reserved flag, bit 6 FBM
constexpr std::size_t kLeftLevels = 0xE7;
constexpr std::size_t kRightLevels = 0xE8;
constexpr std::size_t kPresetBase = 0x100;
constexpr std::size_t kPresetSize = 16;

// The chip's default configuration table. Only the 3D bytes are ever read; the rest stands
// for the chip's own data and is left blank.
constexpr std::array<std::uint8_t, kTableSize> MakeDefaultTable() {
    std::array<std::uint8_t, kTableSize> table{};
    // 0x7B has bit 7 clear and bit 6 set, and 0xA3 splits into alpha 10 and beta 3, so
    // Load3dDefaults returns the same values as D3Params' own defaults.
    table[kFlagsByte] = 0x7B;
    table[kLeftLevels] = 0xA3;
    table[kRightLevels] = 0xA3;
    return table;
}
constexpr auto kDefaultConfigTable = MakeDefaultTable();

std::uint8_t Levels(std::uint8_t alpha, std::uint8_t beta) {
    // Beta is masked to its nibble, while alpha's bits above four are dropped in the cast to a
    // byte.
    return static_cast<std::uint8_t>((alpha << 4) | (beta & 0x0F));
}

D3Params Decode3d(std::uint8_t flags, std::uint8_t left, std::uint8_t right) {
    D3Params params;
    params.ReservedFlag = (flags & 0x80) != 0;
    params.FbmBit = (flags & 0x40) != 0;
    params.LeftAlpha = left >> 4;
    params.LeftBeta = left & 0x0F;
    params.RightAlpha = right >> 4;
    params.RightBeta = right & 0x0F;
    return params;
}

std::size_t SlotOffset(int n) {
    // Slot 1 starts at 0x100 and slot 4 at 0x130, and each slot is 16 bytes long.
    return kPresetBase + kPresetSize * static_cast<std::size_t>(n - 1);
}

}  // namespace

void ConfigImage::InitConfigImage() {
    // The preset slots lie past the table, so until a preset is stored its bytes read 0xFF. Those
    // bytes unpack to bands of 0xFFF with every flag set.
    bytes_.fill(0xFF);
    std::copy(kDefaultConfigTable.begin(), kDefaultConfigTable.end(), bytes_.begin());
}

void ConfigImage::PackEqPreset(int n, EqBlock& block) {
    block.LastSlotMarker = n == 4;
    StoreEqPreset(n, block);
}

void ConfigImage::StoreEqPreset(int n, const EqBlock& block) {
    const auto& b = block.Band;
    std::uint8_t* slot = bytes_.data() + SlotOffset(n);
    // Bytes 8 to 13 stay zero. Two 12-bit bands share three bytes, so with bands 0 and 1 both at
    // 0x400, bytes 0 to 2 are 0x00, 0x04 and 0x40.
    std::fill(slot, slot + kPresetSize, 0);
    slot[0] = b[0] & 0xFF;
    slot[1] = static_cast<std::uint8_t>(((b[0] >> 8) & 0x0F) | ((b[1] & 0x0F) << 4));
    slot[2] = static_cast<std::uint8_t>(b[1] >> 4);
    slot[3] = b[2] & 0xFF;
    slot[4] = static_cast<std::uint8_t>(((b[2] >> 8) & 0x0F) | ((b[3] & 0x0F) << 4));
    slot[5] = static_cast<std::uint8_t>(b[3] >> 4);
    slot[6] = b[4] & 0xFF;
    slot[7] = static_cast<std::uint8_t>(((b[4] >> 8) & 0x0F) | (block.Surround3D << 4) |
                                        (block.Bit5Flag << 5) | (block.Bit6Flag << 6) |
                                        (block.Bypass << 7));
    slot[14] = block.SpareByte;
    // Byte 15 repeats the spare byte's low seven bits under the marker in bit 7. Unpacking reads
    // the spare value from byte 14 only.
    slot[15] = static_cast<std::uint8_t>((block.SpareByte & 0x7F) | (block.LastSlotMarker << 7));
}

EqBlock ConfigImage::UnpackEqPreset(int n) const {
    const std::uint8_t* slot = bytes_.data() + SlotOffset(n);
    EqBlock block;
    block.Band[0] = static_cast<std::uint16_t>(slot[0] | ((slot[1] & 0x0F) << 8));
    block.Band[1] = static_cast<std::uint16_t>((slot[1] >> 4) | (slot[2] << 4));
    block.Band[2] = static_cast<std::uint16_t>(slot[3] | ((slot[4] & 0x0F) << 8));
    block.Band[3] = static_cast<std::uint16_t>((slot[4] >> 4) | (slot[5] << 4));
    block.Band[4] = static_cast<std::uint16_t>(slot[6] | ((slot[7] & 0x0F) << 8));
    block.Surround3D = (slot[7] & 0x10) != 0;
    block.Bit5Flag = (slot[7] & 0x20) != 0;
    block.Bit6Flag = (slot[7] & 0x40) != 0;
    block.Bypass = (slot[7] & 0x80) != 0;
    block.SpareByte = slot[14];
    block.LastSlotMarker = (slot[15] & 0x80) != 0;
    return block;
}

void ConfigImage::Store3dInImage(const D3Params& params) {
    bytes_[kFlagsByte] = static_cast<std::uint8_t>(
        (bytes_[kFlagsByte] & 0x3F) | (params.ReservedFlag << 7) | (params.FbmBit << 6));
    bytes_[kLeftLevels] = Levels(params.LeftAlpha, params.LeftBeta);
    bytes_[kRightLevels] = Levels(params.RightAlpha, params.RightBeta);
}

D3Params ConfigImage::Load3dFromImage() const {
    return Decode3d(bytes_[kFlagsByte], bytes_[kLeftLevels], bytes_[kRightLevels]);
}

D3Params ConfigImage::Load3dDefaults() {
    return Decode3d(kDefaultConfigTable[kFlagsByte], kDefaultConfigTable[kLeftLevels],
                    kDefaultConfigTable[kRightLevels]);
}

}  // namespace vocatra
