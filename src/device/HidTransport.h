#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/HidBus.h"

namespace vocatra {

// A handle on the chip's HID interface; null stands for none. The caller owns it.
using ChipHandle = std::unique_ptr<HidHandle>;

// The first HID interface, in enumeration order, that opens and carries both IDs.
ChipHandle OpenChip(HidBus& bus, std::uint16_t vendorId, std::uint16_t productId);

// Report lengths in bytes with the report ID byte; 0 when they cannot be had.
std::size_t OutputReportLength(HidHandle& handle);
std::size_t InputReportLength(HidHandle& handle);

// 0 both reports sent; 1 no usable output report length; 2 set-address report refused;
// 3 write-data report refused.
int WriteChipRegister(HidHandle& handle, std::uint16_t address, std::uint8_t value);

// 0 value read; 1 no usable output report length; 2 set-address report refused; 3 no usable
// input report length; 4 input report not received. `value` is set only on 0.
int ReadChipRegister(HidHandle& handle, std::uint16_t address, std::uint8_t& value);

}  // namespace vocatra
