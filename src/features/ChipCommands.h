#pragma once

#include <array>
#include <cstdint>

#include "device/HidTransport.h"
#include "features/ChipBlocks.h"
#include "features/ConfigImage.h"
#include "platform/HidBus.h"
#include "profiles/SoundSettings.h"

namespace vocatra {

using GpioLines = std::array<std::uint8_t, 10>;

// Register sequences on a handle that is already open; they send no closing report.
// Each returns 0 or the number of the step that failed.
int SendClosingReport(HidHandle& handle);
int WriteEqRegisters(HidHandle& handle, const EqBlock& block);
int Write3dRegisters(HidHandle& handle, const D3Params& params);
int Write3dLeftRegister(HidHandle& handle, std::uint8_t alpha, std::uint8_t beta);
int Write3dRightRegister(HidHandle& handle, std::uint8_t alpha, std::uint8_t beta);
int WriteGpio(HidHandle& handle, const GpioLines& lines);
int ReadGpio(HidHandle& handle, GpioLines& lines);

// The chip the commands address, as device presence last found it.
class ChipTarget {
  public:
    virtual ~ChipTarget() = default;
    virtual std::uint16_t VendorId() const = 0;
    virtual std::uint16_t ProductId() const = 0;
    // The shell holds the chip's handle from its detection.
    virtual bool Present() const = 0;
};

// The working copies the chip commands keep in step with the chip.
struct ChipMemory {
    EqBlock Eq = DefaultEqBlock;
    D3Params D3;
    ConfigImage Image;
};

// The chip commands of the sound features. Each opens the chip anew, runs its register
// sequence, sends the closing report and closes; it returns 0 or the number of the failing
// step. The change to memory happens before the open, so it stands even without a chip.
class ChipCommands {
  public:
    ChipCommands(HidBus& bus, const ChipTarget& target, SoundSettings& settings, ChipMemory& memory)
        : bus_(bus), target_(target), settings_(settings), memory_(memory) {}

    int SetEqBypass(bool eqEnable);
    int Set3dFlag(bool enable3d);
    int SwitchEqEngine(bool on);
    int Switch3dEngine(bool on);
    int WriteEqBand(int band, std::uint16_t value);
    int WriteFbm(bool fbm);
    int Write3dLevels(bool write);
    int LoadEqPreset(int preset);
    int SetLedLine(bool on);
    int RestoreLedLine(std::int32_t ledOn);

    // Opens the chip the commands address; null when it cannot be opened.
    ChipHandle Open() const;

  private:
    int SetFlagBit(std::uint8_t bit, bool on);

    HidBus& bus_;
    const ChipTarget& target_;
    SoundSettings& settings_;
    ChipMemory& memory_;
};

}  // namespace vocatra
