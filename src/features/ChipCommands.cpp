/*
 * Drives the sound chip over HID. The free functions write register groups or GPIO reports on a
 * handle that is already open, and ChipCommands wraps each feature change in an open, its register
 * steps and a closing report. Register access goes through ReadChipRegister and WriteChipRegister,
 * and each step has a number, so a non-zero return names the first step that failed. ChipCommands
 * changes the shared ChipMemory (and, for FBM and the 3D levels, its ConfigImage) before it opens
 * the chip. SoundSettings decides whether register writes happen at all, and WithClosingReport
 * sends the closing report only after every step has returned 0.
 */
#include "features/ChipCommands.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace vocatra {
namespace {

constexpr std::uint16_t kEngineRegister = 0x100;
constexpr std::uint16_t kBandRegister = 0x120;  // band k at 0x120 + 2k (low), 0x121 + 2k (high)
constexpr std::uint16_t kFlagRegister = 0x129;  // band 4 high nibble and the EQ flag bits
constexpr std::uint16_t k3dControlRegister = 0x18A;
constexpr std::uint16_t k3dLeftRegister = 0x18B;
constexpr std::uint16_t k3dRightRegister = 0x18C;

// These are engine bits in registers 0x100 and 0x18A. When 3D is switched off, kKeptWhen3dOff is
// the only bit of 0x18A that is kept.
constexpr std::uint8_t kEqEngineBit = 0x04;
constexpr std::uint8_t k3dEngineBit = 0x40;
constexpr std::uint8_t kKeptWhen3dOff = 0x04;
// kFbmBit lives in 0x18A. The surround and bypass bits live in 0x129, above band 4's high nibble.
constexpr std::uint8_t kFbmBit = 0x01;
constexpr std::uint8_t kSurroundBit = 0x10;
constexpr std::uint8_t kBypassBit = 0x80;

// Reports shorter than the five bytes the layouts need count as unknown.
constexpr std::size_t kMinReportLength = 5;
// Both the GPIO request and the reply use bytes 1 to 4, so a report shorter than five bytes is
// refused.
constexpr std::size_t kMinGpioLength = 5;

// Alpha goes in the high nibble and beta in the low one, so alpha 10 with beta 3 gives 0xA3. Beta
// is not masked here; Write3dSideRegister checks both values against 15 before it calls this.
std::uint8_t Levels(std::uint8_t alpha, std::uint8_t beta) {
    return static_cast<std::uint8_t>((alpha << 4) | beta);
}

std::uint8_t WithBit(std::uint8_t value, std::uint8_t bit, bool on) {
    return static_cast<std::uint8_t>(on ? value | bit : value & ~bit);
}

// Register 0x129 holds band 4's high nibble with the EQ flags above it. For example, Band[4] =
// 0x400 with bypass, bit 5 and bit 6 set gives 0x04 | 0x20 | 0x40 | 0x80 = 0xE4.
std::uint8_t FlagByte(const EqBlock& block) {
    return static_cast<std::uint8_t>(((block.Band[4] >> 8) & 0x0F) | (block.Surround3D << 4) |
                                     (block.Bit5Flag << 5) | (block.Bit6Flag << 6) |
                                     (block.Bypass << 7));
}

// Reads a register and writes it back changed: 0, or `readStep` / `readStep + 1`.
template <typename Change>
int ReadModifyWrite(HidHandle& handle, std::uint16_t address, int readStep, Change change) {
    // If the read fails, the write is skipped. Because the change is applied to the value just
    // read, the register's other bits keep the chip's own state.
    std::uint8_t value = 0;
    if (ReadChipRegister(handle, address, value) != 0) {
        return readStep;
    }
    if (WriteChipRegister(handle, address, change(value)) != 0) {
        return readStep + 1;
    }
    return 0;
}

// Runs the command's register steps, then the closing report as step `closingStep`.
template <typename Steps>
int WithClosingReport(HidHandle& handle, int closingStep, Steps steps) {
    // If a step fails, its own number is returned and no closing report is sent.
    if (const int status = steps(); status != 0) {
        return status;
    }
    return SendClosingReport(handle) == 0 ? 0 : closingStep;
}

}  // namespace

// The closing report is all zeros and as long as the handle's output report. It returns 1 when
// that length is under five bytes and 2 when the send fails.
int SendClosingReport(HidHandle& handle) {
    const std::size_t length = OutputReportLength(handle);
    if (length < kMinReportLength) {
        return 1;
    }
    const std::vector<std::uint8_t> report(length, 0);
    return handle.SetOutputReport(report) ? 0 : 2;
}

int WriteEqRegisters(HidHandle& handle, const EqBlock& block) {
    // Band k's low byte is step 2k + 1 and its high register is step 2k + 2, so a failed high
    // write for band 2 returns 6. Band 4's high register is 0x129, and it receives the whole flag
    // byte rather than just a nibble.
    int step = 0;
    for (std::size_t k = 0; k < 5; ++k) {
        const auto low = static_cast<std::uint16_t>(kBandRegister + 2 * k);
        const std::uint8_t high = k < 4 ? (block.Band[k] >> 8) & 0x0F : FlagByte(block);
        if (WriteChipRegister(handle, low, block.Band[k] & 0xFF) != 0) {
            return step + 1;
        }
        if (WriteChipRegister(handle, static_cast<std::uint16_t>(low + 1), high) != 0) {
            return step + 2;
        }
        step += 2;
    }
    return 0;
}

// Sets or clears FBM in 0x18A by reading and writing it back (a failed read returns 1, a failed
// write 2). It then writes each side's levels whole (3 for left, 4 for right), with no range check
// on the levels.
int Write3dRegisters(HidHandle& handle, const D3Params& params) {
    if (const int status = ReadModifyWrite(handle, k3dControlRegister, 1, [&](std::uint8_t v) {
            return WithBit(v, kFbmBit, params.FbmBit);
        })) {
        return status;
    }
    if (WriteChipRegister(handle, k3dLeftRegister, Levels(params.LeftAlpha, params.LeftBeta)) !=
        0) {
        return 3;
    }
    if (WriteChipRegister(handle, k3dRightRegister, Levels(params.RightAlpha, params.RightBeta)) !=
        0) {
        return 4;
    }
    return 0;
}

namespace {

int Write3dSideRegister(HidHandle& handle, std::uint16_t address, std::uint8_t alpha,
                        std::uint8_t beta) {
    // A level above 15 would not fit in a nibble, so it is refused before anything is written.
    if (alpha > 15 || beta > 15) {
        return 1;
    }
    return WriteChipRegister(handle, address, Levels(alpha, beta)) == 0 ? 0 : 2;
}

int UsableGpioOutput(HidHandle& handle, std::size_t& length) {
    // Leaves the output report length in `length`, which the caller uses to size its report.
    // Returns 1 when the handle reports no length and 2 when it is under five bytes.
    length = OutputReportLength(handle);
    if (length == 0) {
        return 1;
    }
    return length < kMinGpioLength ? 2 : 0;
}

}  // namespace

int Write3dLeftRegister(HidHandle& handle, std::uint8_t alpha, std::uint8_t beta) {
    return Write3dSideRegister(handle, k3dLeftRegister, alpha, beta);
}

int Write3dRightRegister(HidHandle& handle, std::uint8_t alpha, std::uint8_t beta) {
    return Write3dSideRegister(handle, k3dRightRegister, alpha, beta);
}

int WriteGpio(HidHandle& handle, const GpioLines& lines) {
    std::size_t length = 0;
    if (const int status = UsableGpioOutput(handle, length)) {
        return status;
    }
    std::vector<std::uint8_t> report(length, 0);
    report[1] = 0x60;
    for (std::size_t line = 0; line < 8; ++line) {
        report[2] |= static_cast<std::uint8_t>((lines[line] & 1) << line);
    }
    report[3] = 0xFF;
    report[4] = static_cast<std::uint8_t>(0x3C | ((lines[9] & 1) << 1) | (lines[8] & 1));
    return handle.SetOutputReport(report) ? 0 : 3;
}

int ReadGpio(HidHandle& handle, GpioLines& lines) {
    std::size_t length = 0;
    if (const int status = UsableGpioOutput(handle, length)) {
        return status;
    }
    // The request carries 0x30 in byte 4, where a write would carry line bits. The reply is read
    // as an input report right after the request is sent.
    std::vector<std::uint8_t> request(length, 0);
    request[1] = 0x60;
    request[4] = 0x30;
    if (!handle.SetOutputReport(request)) {
        return 3;
    }
    const std::size_t inputLength = InputReportLength(handle);
    if (inputLength == 0) {
        return 4;
    }
    if (inputLength < kMinGpioLength) {
        return 5;
    }
    std::vector<std::uint8_t> reply(inputLength, 0);
    if (!handle.GetInputReport(reply)) {
        return 6;
    }
    for (std::size_t line = 0; line < 8; ++line) {
        lines[line] = (reply[2] >> line) & 1;
    }
    lines[8] = reply[3] & 1;
    lines[9] = (reply[3] >> 1) & 1;
    return 0;
}

// Opens the chip by the IDs the target reports at the time of the call, so each command follows
// the chip that device presence last found.
ChipHandle ChipCommands::Open() const {
    return OpenChip(bus_, target_.VendorId(), target_.ProductId());
}

// A failed open returns 1. With writes disabled, the register is left alone but the closing report
// is still sent. Otherwise 0x129 is read (step 2) and written (step 3), and the closing report is
// step 4.
int ChipCommands::SetFlagBit(std::uint8_t bit, bool on) {
    const ChipHandle handle = Open();
    if (!handle) {
        return 1;
    }
    return WithClosingReport(*handle, 4, [&] {
        if (!settings_.WritesEnabled) {
            return 0;
        }
        return ReadModifyWrite(*handle, kFlagRegister, 2,
                               [&](std::uint8_t v) { return WithBit(v, bit, on); });
    });
}

// Memory keeps the inverse of eqEnable, so enabling EQ clears the bypass bit.
int ChipCommands::SetEqBypass(bool eqEnable) {
    memory_.Eq.Bypass = !eqEnable;
    return SetFlagBit(kBypassBit, memory_.Eq.Bypass);
}

int ChipCommands::Set3dFlag(bool enable3d) {
    memory_.Eq.Surround3D = enable3d;
    return SetFlagBit(kSurroundBit, memory_.Eq.Surround3D);
}

// Switching on sets bit 0x04 of 0x100 (steps 2 and 3), then rewrites every EQ register from memory
// (step 4), so the chip gets the block kept while the engine was off. Switching off touches the
// register only when the target is present (steps 5 and 6). The closing report is step 7.
int ChipCommands::SwitchEqEngine(bool on) {
    const ChipHandle handle = Open();
    if (!handle) {
        return 1;
    }
    return WithClosingReport(*handle, 7, [&] {
        if (on) {
            if (const int status = ReadModifyWrite(*handle, kEngineRegister, 2, [](std::uint8_t v) {
                    return WithBit(v, kEqEngineBit, true);
                })) {
                return status;
            }
            return WriteEqRegisters(*handle, memory_.Eq) == 0 ? 0 : 4;
        }
        if (!target_.Present()) {
            return 0;
        }
        return ReadModifyWrite(*handle, kEngineRegister, 5,
                               [](std::uint8_t v) { return WithBit(v, kEqEngineBit, false); });
    });
}

// Switching on sets the engine bit 0x40 of 0x18A (steps 2 and 3), then writes FBM and both sides'
// levels from memory (step 4). Switching off touches the register only for a present target (steps
// 5 and 6). The closing report is step 7.
int ChipCommands::Switch3dEngine(bool on) {
    const ChipHandle handle = Open();
    if (!handle) {
        return 1;
    }
    return WithClosingReport(*handle, 7, [&] {
        if (on) {
            if (const int status = ReadModifyWrite(
                    *handle, k3dControlRegister, 2,
                    [](std::uint8_t v) { return WithBit(v, k3dEngineBit, true); })) {
                return status;
            }
            return Write3dRegisters(*handle, memory_.D3) == 0 ? 0 : 4;
        }
        if (!target_.Present()) {
            return 0;
        }
        // Keeps only bit 0x04 of 0x18A, which clears FBM and the engine bit along with the rest,
        // so 0x45 becomes 0x04.
        return ReadModifyWrite(*handle, k3dControlRegister, 5,
                               [](std::uint8_t v) { return std::uint8_t(v & kKeptWhen3dOff); });
    });
}

// The band is stored in memory before the open, so it stands even when no chip is present. `band`
// indexes Band directly, so it must be 0 to 4.
int ChipCommands::WriteEqBand(int band, std::uint16_t value) {
    const auto k = static_cast<std::size_t>(band);
    memory_.Eq.Band[k] = value;
    const ChipHandle handle = Open();
    if (!handle) {
        return 1;
    }
    return WithClosingReport(*handle, 5, [&] {
        if (!settings_.WritesEnabled) {
            return 0;
        }
        // The bypass flag is written through SetEqBypass, which opens its own handle and sends its
        // own closing report, before any band register is written here.
        SetEqBypass(settings_.EqEnabled != 0);
        // For example, value 0x3A7 for band 1 writes 0xA7 to 0x122 and 0x03 to 0x123.
        const auto low = static_cast<std::uint16_t>(kBandRegister + 2 * k);
        if (WriteChipRegister(*handle, low, value & 0xFF) != 0) {
            return 2;
        }
        const std::uint8_t highNibble = (value >> 8) & 0x0F;
        if (k < 4) {
            return WriteChipRegister(*handle, static_cast<std::uint16_t>(low + 1), highNibble) == 0
                       ? 0
                       : 4;
        }
        // Band 4's high nibble shares 0x129 with the flags, so it replaces only the low nibble of
        // the value read and the flag bits are kept. A failed read returns 3 and a failed write
        // returns 4.
        return ReadModifyWrite(*handle, kFlagRegister, 3, [&](std::uint8_t v) {
            return static_cast<std::uint8_t>((v & 0xF0) | highNibble);
        });
    });
}

// FBM reaches memory and the configuration image before the open. Unlike the other commands, a
// failed open here returns 2. The register steps are 3 and 4, and the closing report is step 5.
int ChipCommands::WriteFbm(bool fbm) {
    memory_.D3.FbmBit = fbm;
    memory_.Image.Store3dInImage(memory_.D3);
    const ChipHandle handle = Open();
    if (!handle) {
        return 2;
    }
    return WithClosingReport(*handle, 5, [&] {
        return ReadModifyWrite(*handle, k3dControlRegister, 3,
                               [&](std::uint8_t v) { return WithBit(v, kFbmBit, fbm); });
    });
}

// With write false, only the image is updated from memory's 3D values. With write true, FBM (steps
// 2 and 3) and the two sides (steps 4 and 5, each range-checked) are written first, and the image
// is updated only when all of them succeed. A failed open leaves the image unchanged.
int ChipCommands::Write3dLevels(bool write) {
    const ChipHandle handle = Open();
    if (!handle) {
        return 1;
    }
    const D3Params& d3 = memory_.D3;
    return WithClosingReport(*handle, 7, [&] {
        if (write) {
            if (const int status = ReadModifyWrite(
                    *handle, k3dControlRegister, 2,
                    [&](std::uint8_t v) { return WithBit(v, kFbmBit, d3.FbmBit); })) {
                return status;
            }
            if (Write3dLeftRegister(*handle, d3.LeftAlpha, d3.LeftBeta) != 0) {
                return 4;
            }
            if (Write3dRightRegister(*handle, d3.RightAlpha, d3.RightBeta) != 0) {
                return 5;
            }
        }
        memory_.Image.Store3dInImage(d3);
        return 0;
    });
}

int ChipCommands::LoadEqPreset(int preset) {
    // The preset is unpacked into memory even with no chip present. While a profile is being
    // saved, or with writes disabled, the registers are not written, but the closing report is
    // still sent (step 3).
    memory_.Eq = memory_.Image.UnpackEqPreset(preset);
    const ChipHandle handle = Open();
    if (!handle) {
        return 1;
    }
    return WithClosingReport(*handle, 3, [&] {
        if (!settings_.WritesEnabled || settings_.SavingProfile) {
            return 0;
        }
        return WriteEqRegisters(*handle, memory_.Eq) == 0 ? 0 : 2;
    });
}

int ChipCommands::SetLedLine(bool on) {
    const ChipHandle handle = Open();
    if (!handle) {
        return 1;
    }
    GpioLines lines{};
    lines[0] = on ? 1 : 0;
    return WithClosingReport(*handle, 3, [&] { return WriteGpio(*handle, lines) == 0 ? 0 : 2; });
}

int ChipCommands::RestoreLedLine(std::int32_t ledOn) {
    const ChipHandle handle = Open();
    if (!handle) {
        return 1;
    }
    return WithClosingReport(*handle, 3, [&] {
        GpioLines lines{};
        // A ledOn of 1 only reads the GPIO state, 0 writes all lines low, and any other value
        // sends just the closing report.
        if (ledOn == 1) {
            return ReadGpio(*handle, lines) == 0 ? 0 : 2;  // the lines read are not used
        }
        if (ledOn == 0) {
            return WriteGpio(*handle, lines) == 0 ? 0 : 2;
        }
        return 0;
    });
}

}  // namespace vocatra
