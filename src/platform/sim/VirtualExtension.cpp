/*
 * Answers the driver extension's control requests in memory: Open hands out a connection only for
 * the served name while Present, and each connection forwards its requests to Answer, which
 * records them when Logging and then checks each code's input size and capacity before replying.
 */
#include "platform/sim/VirtualExtension.h"

#include "common/LittleEndian.h"
#include "platform/ExtensionControlCodes.h"

namespace vocatra::sim {
namespace {

// Echoes the input with the 32-bit value written at byte `at`, so the reply has the input's
// length.
std::vector<std::uint8_t> WithU32At(std::span<const std::uint8_t> input, std::size_t at,
                                    std::uint32_t value) {
    std::vector<std::uint8_t> out(input.begin(), input.end());
    PutU32(out, at, value);
    return out;
}

class VirtualConnection final : public ChannelConnection {
  public:
    explicit VirtualConnection(VirtualExtension& extension) : extension_(extension) {}

    std::optional<std::vector<std::uint8_t>> Control(std::uint32_t code,
                                                     std::span<const std::uint8_t> input,
                                                     std::uint32_t outputCapacity) override {
        return extension_.Answer(code, input, outputCapacity);
    }

  private:
    // Held by reference: the extension must outlive every connection it opened.
    VirtualExtension& extension_;
};

}  // namespace

std::unique_ptr<ChannelConnection> VirtualExtension::Open(std::u16string_view deviceName) {
    if (Logging) {
        // Names are recorded before the check, so refused opens show too.
        Opens.emplace_back(deviceName);
    }
    if (!Present || deviceName != ServedName) {
        return nullptr;
    }
    return std::make_unique<VirtualConnection>(*this);
}

std::optional<std::vector<std::uint8_t>> VirtualExtension::Answer(
    std::uint32_t code, std::span<const std::uint8_t> input, std::uint32_t outputCapacity) {
    if (Logging) {
        Requests.push_back({code, {input.begin(), input.end()}, outputCapacity});
    }
    // Checked after recording, so failed requests are still kept in Requests.
    if (FailRequests) {
        return std::nullopt;
    }
    switch (code) {
        case kCodeExchangeValue:
            if (input.size() != 8 || outputCapacity < 8) {
                return std::nullopt;
            }
            if (ExchangeReturnsNothing) {
                return std::vector<std::uint8_t>{};
            }
            return WithU32At(input, 4, ExchangeValue);
        case kCodeReadState:
            if (input.size() != 8 || outputCapacity < 8) {
                return std::nullopt;
            }
            return WithU32At(input, 4, State);
        case kCodeSpeakerVector:
            // Only a 72-byte input is accepted, answered with no bytes.
            return input.size() == 72 ? std::optional(std::vector<std::uint8_t>{}) : std::nullopt;
        // Both take a 4-byte value, read by GetU32 from offset 0, into Environment or Committed by
        // code; the reply is empty.
        case kCodeSetEnvironment:
        case kCodeCommitEnvironment:
            if (input.size() != 4) {
                return std::nullopt;
            }
            (code == kCodeSetEnvironment ? Environment : Committed) = GetU32(input, 0);
            return std::vector<std::uint8_t>{};
        default:
            return std::nullopt;
    }
}

}  // namespace vocatra::sim
