#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ChannelTransport.h"

namespace vocatra::sim {

struct ExtensionRequest {
    std::uint32_t Code = 0;
    std::vector<std::uint8_t> Input;
    std::uint32_t OutputCapacity = 0;
};

// The chip maker's driver extension in memory: it serves one device name, answers the five
// control codes and records every request. It can be absent, fail every request, or answer
// an exchange with no bytes.
class VirtualExtension final : public ChannelTransport {
  public:
    explicit VirtualExtension(std::u16string servedName) : ServedName(std::move(servedName)) {}

    std::unique_ptr<ChannelConnection> Open(std::u16string_view deviceName) override;

    // The answer to a request, none when it fails.
    std::optional<std::vector<std::uint8_t>> Answer(std::uint32_t code,
                                                    std::span<const std::uint8_t> input,
                                                    std::uint32_t outputCapacity);

    std::u16string ServedName;
    bool Present = true;
    bool FailRequests = false;
    bool ExchangeReturnsNothing = false;
    std::uint32_t State = 0;          // what a state read returns
    std::uint32_t ExchangeValue = 0;  // what a value exchange returns

    std::vector<std::u16string> Opens;  // every name asked for, opened or not
    std::vector<ExtensionRequest> Requests;
    // Off where nobody reads the records (the demo), so that a long run does not grow them.
    bool Logging = true;
    std::uint32_t Environment = 0;
    std::uint32_t Committed = 0;
};

}  // namespace vocatra::sim
