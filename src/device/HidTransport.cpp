/*
 * Finds the chip's HID interface and reads or writes one chip register through output reports. A
 * set-address report names the 16-bit address. A write-data report carrying the value follows it,
 * or for a read an input report comes back with the value in byte 2. Report buffers are allocated
 * at the device's own lengths and zero-filled, and sent whole.
 */
#include "device/HidTransport.h"

#include <vector>

#include "platform/ChipReportCodes.h"

namespace vocatra {
namespace {

// The register layouts need bytes 0 to 4 of an output report and byte 2 of an input report;
// a device with shorter reports is treated like one whose lengths cannot be had.
constexpr std::size_t kMinOutputLength = 5;
constexpr std::size_t kMinInputLength = 3;

// Folds "length unknown" and "too short" into the one value 0 that callers treat as unusable.
std::size_t UsableOutputLength(HidHandle& handle) {
    const std::size_t length = OutputReportLength(handle);
    return length >= kMinOutputLength ? length : 0;
}

bool SendSetAddress(HidHandle& handle, std::vector<std::uint8_t>& report, std::uint16_t address) {
    // Byte 0 is report ID 0; the address goes low byte first, e.g. 0x1234 as 0x34 then 0x12.
    report[0] = 0x00;
    report[1] = kChipCommandByte;
    report[2] = static_cast<std::uint8_t>(address & 0xFF);
    report[3] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
    report[4] = kChipOpSetAddress;
    return handle.SetOutputReport(report);
}

}  // namespace

ChipHandle OpenChip(HidBus& bus, std::uint16_t vendorId, std::uint16_t productId) {
    const auto interfaces = bus.ListInterfaces();
    if (!interfaces) {
        return nullptr;
    }
    const HidAttributes wanted{vendorId, productId};
    // An interface whose IDs enumeration could not read is opened and then judged by its
    // Attributes.
    for (const auto& [path, ids] : *interfaces) {
        if (ids && *ids != wanted) {
            continue;  // another device's: never opened
        }
        ChipHandle handle = bus.Open(path);
        if (!handle) {
            continue;  // held exclusively by someone else, no rights, or gone meanwhile
        }
        // An empty Attributes never equals `wanted`; a non-matching handle is closed when it
        // leaves scope.
        if (handle->Attributes() == wanted) {
            return handle;
        }
    }
    return nullptr;
}

std::size_t OutputReportLength(HidHandle& handle) {
    return handle.OutputReportLength();
}

std::size_t InputReportLength(HidHandle& handle) {
    return handle.InputReportLength();
}

int WriteChipRegister(HidHandle& handle, std::uint16_t address, std::uint8_t value) {
    const std::size_t length = UsableOutputLength(handle);
    if (length == 0) {
        return 1;
    }
    std::vector<std::uint8_t> report(length, 0);
    if (!SendSetAddress(handle, report, address)) {
        return 2;
    }
    // The buffer is reused, so byte 0 and any bytes past 4 keep what the set-address report left
    // there.
    report[1] = kChipCommandByte;
    report[2] = value;
    report[3] = 0x01;  // one data byte
    report[4] = kChipOpWriteData;
    if (!handle.SetOutputReport(report)) {
        return 3;
    }
    return 0;
}

int ReadChipRegister(HidHandle& handle, std::uint16_t address, std::uint8_t& value) {
    const std::size_t outputLength = UsableOutputLength(handle);
    if (outputLength == 0) {
        return 1;
    }
    std::vector<std::uint8_t> request(outputLength, 0);
    if (!SendSetAddress(handle, request, address)) {
        return 2;
    }
    // Asked only after the set-address report went out, so a status of 3 or 4 still leaves the
    // address set.
    const std::size_t inputLength = InputReportLength(handle);
    if (inputLength < kMinInputLength) {
        return 3;
    }
    std::vector<std::uint8_t> reply(inputLength, 0);
    if (!handle.GetInputReport(reply)) {
        return 4;
    }
    // Byte 0 of the input report is its ID; the register value is in byte 2.
    value = reply[2];
    return 0;
}

}  // namespace vocatra
