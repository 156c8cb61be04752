#pragma once

#include <cstdint>

#include "features/ChipCommands.h"
#include "ui/WindowFace.h"

namespace vocatra {

// The 3D effect's page: four level sliders (left and right alpha and beta), FBM, the reset,
// and the two link buttons that couple the left and right sliders.
class ThreeD {
  public:
    enum Link { Independent = 0, Same = 1, Inverse = 2 };

    ThreeD(ChipCommands& chip, ChipMemory& memory, SoundSettings& settings, WindowFace& face)
        : chip_(chip), memory_(memory), settings_(settings), face_(face) {}

    // 3D-EN off, FBM on, the levels of the default configuration table.
    void StartUp();

    // The slider with this Tag (34..37) was moved to its current top.
    void Set3dFromSliders(std::int32_t movedTag);
    void Show3dSliders();
    void Show3dValues();
    void ToggleFbm();
    void CycleAlphaLink();
    void CycleBetaLink();
    void D3Reset();

    Link AlphaLink = Independent;
    Link BetaLink = Independent;

  private:
    std::int32_t Travel() const { return face_.Skin().D3Travel; }
    std::int32_t Level(std::int32_t tag);
    void CycleLink(Link& link, std::string_view control, const std::u16string_view (&keys)[3]);

    ChipCommands& chip_;
    ChipMemory& memory_;
    SoundSettings& settings_;
    WindowFace& face_;
};

// The picture control of a 3D level slider (Tags 34..37).
std::string_view D3SliderName(std::int32_t tag);

}  // namespace vocatra
