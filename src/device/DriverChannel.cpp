/*
 * Talks to the driver extension through ChannelTransport. ProbeDriverChannel builds and remembers
 * the device name. Each later operation goes through Request, which reopens that name, sends one
 * control code with a little-endian buffer and drops the connection before returning. Request
 * opens devicePath_, which is empty until a probe has run. InitDriverChannel chains three
 * operations in a fixed order and ignores their statuses.
 */
#include "device/DriverChannel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>

#include "common/LittleEndian.h"
#include "common/Text.h"

namespace vocatra {

std::u16string ExtensionDeviceName(std::uint16_t vendorId, std::uint16_t productId) {
    // "%.4X" gives exactly four digits for a 16-bit value: vendor 0x1A2B, product 0xC give
    // "&1A2B&000C", well inside 64 bytes.
    char name[64];
    std::snprintf(name, sizeof name, "\\\\.\\Class#VocatraExtension&%.4X&%.4X",
                  static_cast<unsigned>(vendorId), static_cast<unsigned>(productId));
    return Latin1ToUtf16(name);
}

int DriverChannel::ProbeDriverChannel(std::uint16_t vendorId, std::uint16_t productId) {
    devicePath_ = ExtensionDeviceName(vendorId, productId);
    if (transport_.Open(devicePath_)) {
        return 0;
    }
    // The pause happens only when the open fails; success returns at once.
    sleeper_.Sleep(std::chrono::milliseconds(100));
    return 1;
}

DriverChannel::Reply DriverChannel::Request(std::uint32_t code, std::span<const std::uint8_t> input,
                                            std::uint32_t outputCapacity) {
    auto connection = transport_.Open(devicePath_);
    if (!connection) {
        return {1, {}};
    }
    auto output = connection->Control(code, input, outputCapacity);
    // Closed before the result is looked at, so no connection is held between requests.
    connection.reset();
    if (!output) {
        return {2, {}};
    }
    return {0, std::move(*output)};
}

int DriverChannel::DriverExchangeValue(std::uint16_t selector, std::uint32_t& value) {
    // Layout: u16 1 at offset 0, the selector at 2, the value at 4; the same eight bytes also size
    // the reply.
    std::array<std::uint8_t, 8> buffer{};
    PutU16(buffer, 0, 1);
    PutU16(buffer, 2, selector);
    PutU32(buffer, 4, value);
    const Reply reply = Request(kCodeExchangeValue, buffer, buffer.size());
    if (reply.status != 0) {
        return reply.status;
    }
    if (reply.output.empty()) {
        return 3;
    }
    // The value sits at offset 4 of the shared buffer; bytes the reply left out keep what the
    // request put there, as a buffered request leaves them.
    std::copy_n(reply.output.begin(), std::min(reply.output.size(), buffer.size()), buffer.begin());
    // Example: a four-byte reply overwrites offsets 0 to 3 only, so `value` comes back as it was
    // sent.
    value = GetU32(buffer, 4);
    return 0;
}

int DriverChannel::SendSpeakerVector(std::uint32_t enable, const SpeakerVector& vector) {
    // Offset 0 stays zero, `enable` sits at 4, and elements follow from 8 as their four-byte bit
    // patterns; 72 bytes hold 16 of them.
    std::array<std::uint8_t, 72> buffer{};
    PutU32(buffer, 4, enable);
    for (std::size_t i = 0; i < vector.size(); ++i) {
        PutU32(buffer, 8 + 4 * i, std::bit_cast<std::uint32_t>(vector[i]));
    }
    // An output capacity of 0 asks for no reply; only the status is returned.
    return Request(kCodeSpeakerVector, buffer, 0).status;
}

int DriverChannel::DriverReadState(std::uint32_t& state) {
    std::array<std::uint8_t, 8> buffer{};
    // Writes 1 at offset 0; the state is read from offset 4.
    PutU32(buffer, 0, 1);
    const Reply reply = Request(kCodeReadState, buffer, buffer.size());
    if (reply.status != 0) {
        return reply.status;
    }
    // A reply of no bytes leaves the buffer as the request filled it.
    std::copy_n(reply.output.begin(), std::min(reply.output.size(), buffer.size()), buffer.begin());
    // Unlike DriverExchangeValue, an empty reply is not an error here; offset 4 was left zero, so
    // `state` becomes 0.
    state = GetU32(buffer, 4);
    return 0;
}

int DriverChannel::SetEnvironment(std::uint32_t environment) {
    std::array<std::uint8_t, 4> buffer{};
    // A four-byte payload and no reply; CommitEnvironment below has the same shape under another
    // code.
    PutU32(buffer, 0, environment);
    return Request(kCodeSetEnvironment, buffer, 0).status;
}

int DriverChannel::CommitEnvironment(std::uint32_t value) {
    std::array<std::uint8_t, 4> buffer{};
    PutU32(buffer, 0, value);
    return Request(kCodeCommitEnvironment, buffer, 0).status;
}

void DriverChannel::InitDriverChannel(const SpeakerVector& vector) {
    std::uint32_t state = 0;
    (void)DriverReadState(state);
    (void)SendSpeakerVector(0, vector);
    std::uint32_t value = 0;
    (void)DriverExchangeValue(0, value);
}

}  // namespace vocatra
