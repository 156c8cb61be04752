#pragma once

#include <cstdint>

namespace vocatra {

// The chip's register protocol on unnumbered reports: byte 1 is the command byte, byte 4 the
// opcode. Shared by the program and every implementation of the chip.
inline constexpr std::uint8_t kChipCommandByte = 0x60;
inline constexpr std::uint8_t kChipOpSetAddress = 0x10;
inline constexpr std::uint8_t kChipOpWriteData = 0x20;
inline constexpr std::uint8_t kChipOpGpioRead = 0x30;
// GPIO write: bits 2 to 5 set, bits 0 and 1 carry lines 8 and 9.
inline constexpr std::uint8_t kChipOpGpioWrite = 0x3C;

}  // namespace vocatra
