/*
 * Dispatches a driver request by its code. Each handler checks the input length first and the
 * values second; a failure returns only a status with empty output. The exchange and state reads
 * return the input buffer with a value put at offset 4. A speaker vector or a commit updates the
 * chip's effects and hands them to the renderer, while setting an environment only stores it until
 * a commit.
 */
#include "DriverRequests.h"

#include <bit>
#include <cmath>
#include <optional>

#include "common/LittleEndian.h"
#include "platform/ExtensionControlCodes.h"

namespace vocatra::extension {
namespace {

constexpr std::size_t kExchangeSize = 8;
constexpr std::size_t kSpeakerVectorSize = 72;
constexpr std::size_t kValueSize = 4;

// The status is not Ok and the output is empty.
RequestReply Fail(RequestStatus status) {
    return {status, {}};
}

// The two exchanging requests share one 8-byte buffer for input and output.
std::optional<RequestStatus> ExchangeBufferFault(std::span<const std::uint8_t> input,
                                                 std::uint32_t capacity) {
    // Length is checked before capacity, so a wrong-sized input reports WrongLength even when the
    // capacity is also too small.
    if (input.size() != kExchangeSize) {
        return RequestStatus::WrongLength;
    }
    if (capacity < kExchangeSize) {
        return RequestStatus::NoRoom;
    }
    return std::nullopt;
}

// The buffer comes back whole with the value at offset 4, as a buffered request returns it.
RequestReply ValueAt4(std::span<const std::uint8_t> input, std::uint32_t value) {
    // The rest of the buffer echoes the input. For example, a layout of 1 and a selector of 0 at
    // offsets 0 and 2 come back unchanged, with 1 written at offset 4.
    RequestReply reply{RequestStatus::Ok, {input.begin(), input.end()}};
    PutU32(reply.Output, 4, value);
    return reply;
}

}  // namespace

RequestReply DriverRequests::Answer(std::uint32_t code, std::span<const std::uint8_t> input,
                                    std::uint32_t outputCapacity) {
    switch (code) {
        case kCodeExchangeValue:
            return ExchangeValue(input, outputCapacity);
        case kCodeReadState:
            return ReadState(input, outputCapacity);
        case kCodeSpeakerVector:
            return SpeakerVector(input);
        case kCodeSetEnvironment:
            return SetEnvironment(input);
        case kCodeCommitEnvironment:
            return CommitEnvironment(input);
        default:
            return Fail(RequestStatus::UnknownCode);
    }
}

RequestReply DriverRequests::ExchangeValue(std::span<const std::uint8_t> input,
                                           std::uint32_t capacity) {
    if (const auto fault = ExchangeBufferFault(input, capacity)) {
        return Fail(*fault);
    }
    // The four bytes the caller sent at offset 4 are never checked.
    if (GetU16(input, 0) != kExchangeLayout || GetU16(input, 2) != kSelectorInterfaceVersion) {
        return Fail(RequestStatus::BadValue);
    }
    return ValueAt4(input, kInterfaceVersion);
}

RequestReply DriverRequests::ReadState(std::span<const std::uint8_t> input,
                                       std::uint32_t capacity) {
    if (const auto fault = ExchangeBufferFault(input, capacity)) {
        return Fail(*fault);
    }
    // With environment 3, virtual 7.1 on and rendering active, the result is 3<<8 | 2 | 1 = 0x303.
    std::uint32_t state = effects_.Environment << kStateEnvironmentShift;
    state |= effects_.Virtual71 ? kStateVirtual71 : 0;
    state |= renderer_.Rendering(chip_) ? kStateRendering : 0;
    return ValueAt4(input, state);
}

RequestReply DriverRequests::SpeakerVector(std::span<const std::uint8_t> input) {
    // Offset 0 must hold 0 and offset 4 the enable flag (0 or 1). The floats follow from offset 8,
    // one every 4 bytes. The processor reads the first eight as levels and the next eight as
    // angles.
    if (input.size() != kSpeakerVectorSize) {
        return Fail(RequestStatus::WrongLength);
    }
    const std::uint32_t enable = GetU32(input, 4);
    if (GetU32(input, 0) != 0 || enable > 1) {
        return Fail(RequestStatus::BadValue);
    }
    vocatra::SpeakerVector speakers;
    for (std::size_t i = 0; i < speakers.size(); ++i) {
        speakers[i] = std::bit_cast<float>(GetU32(input, 8 + 4 * i));
        // A renderer cannot place a speaker at an angle or a gain that is not a number.
        if (!std::isfinite(speakers[i])) {
            return Fail(RequestStatus::BadValue);
        }
    }
    // Effects change only after every float has passed, so a rejected vector leaves the previous
    // one in force.
    effects_.Virtual71 = enable == 1;
    effects_.Speakers = speakers;
    renderer_.Apply(chip_, effects_);
    // An empty reply means status Ok with no output.
    return {};
}

RequestReply DriverRequests::SetEnvironment(std::span<const std::uint8_t> input) {
    if (input.size() != kValueSize) {
        return Fail(RequestStatus::WrongLength);
    }
    const std::uint32_t environment = GetU32(input, 0);
    // Only 0 through kEnvironmentCount-1 are accepted.
    if (environment >= kEnvironmentCount) {
        return Fail(RequestStatus::BadValue);
    }
    // A later set overwrites this value before any commit. A commit with no set before it applies
    // the initial value, 0.
    pendingEnvironment_ = environment;
    return {};
}

RequestReply DriverRequests::CommitEnvironment(std::span<const std::uint8_t> input) {
    if (input.size() != kValueSize) {
        return Fail(RequestStatus::WrongLength);
    }
    // The commit value must be exactly 1.
    if (GetU32(input, 0) != 1) {
        return Fail(RequestStatus::BadValue);
    }
    // The pending value stays, so committing again reapplies the same environment.
    effects_.Environment = pendingEnvironment_;
    renderer_.Apply(chip_, effects_);
    return {};
}

// Depends only on the code, not on any chip's state.
std::string_view RequestName(std::uint32_t code) {
    switch (code) {
        case kCodeExchangeValue:
            return "DriverExchangeValue";
        case kCodeReadState:
            return "DriverReadState";
        case kCodeSpeakerVector:
            return "SendSpeakerVector";
        case kCodeSetEnvironment:
            return "SetEnvironment";
        case kCodeCommitEnvironment:
            return "CommitEnvironment";
        default:
            return "unknown";
    }
}

}  // namespace vocatra::extension
