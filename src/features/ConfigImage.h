#pragma once

#include <array>
#include <cstdint>

#include "features/ChipBlocks.h"

namespace vocatra {

// An in-memory copy of the layout of the chip's configuration memory. It is never read from
// or written to the chip: it is where the four packed presets and the 3D values live while
// the program runs.
class ConfigImage {
  public:
    static constexpr std::size_t kSize = 2048;

    ConfigImage() { InitConfigImage(); }

    // 0xFF everywhere, the default configuration table over the first 256 bytes.
    void InitConfigImage();

    // Packs the block into preset slot n (1..4); sets the block's LastSlotMarker for slot 4.
    void PackEqPreset(int n, EqBlock& block);
    // Packs the block as it is, its LastSlotMarker included.
    void StoreEqPreset(int n, const EqBlock& block);
    EqBlock UnpackEqPreset(int n) const;

    void Store3dInImage(const D3Params& params);
    D3Params Load3dFromImage() const;
    // The 3D values of the default configuration table.
    static D3Params Load3dDefaults();

    const std::array<std::uint8_t, kSize>& Bytes() const { return bytes_; }

  private:
    std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace vocatra
