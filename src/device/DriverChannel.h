#pragma once

#include <cstdint>
#include <string>

#include "device/SpeakerVector.h"
#include "platform/ChannelTransport.h"
#include "platform/ExtensionControlCodes.h"
#include "platform/Sleeper.h"

namespace vocatra {

// The name of the extension's device that serves a chip: "\\.\Class#VocatraExtension&VVVV&PPPP"
// with the IDs as four upper-case hexadecimal digits.
std::u16string ExtensionDeviceName(std::uint16_t vendorId, std::uint16_t productId);

// The channel to the chip maker's driver extension. Each operation opens the extension's
// device, sends one request and closes it. Request statuses: 0 success; 1 the device did not
// open; 2 the request failed; 3 (DriverExchangeValue only) the request returned no bytes.
// Output values are stored only on 0.
class DriverChannel {
  public:
    DriverChannel(ChannelTransport& transport, Sleeper& sleeper)
        : transport_(transport), sleeper_(sleeper) {}

    // Names the extension's device after the chip; 0 when it opens, 1 (after 100 ms) when not.
    int ProbeDriverChannel(std::uint16_t vendorId, std::uint16_t productId);

    int DriverExchangeValue(std::uint16_t selector, std::uint32_t& value);
    int SendSpeakerVector(std::uint32_t enable, const SpeakerVector& vector);
    int DriverReadState(std::uint32_t& state);
    int SetEnvironment(std::uint32_t environment);
    int CommitEnvironment(std::uint32_t value);

    // Read state, speaker vector disabled, exchange of selector 0; results ignored.
    void InitDriverChannel(const SpeakerVector& vector);

    // The device name as the last probe left it; empty before the first probe.
    const std::u16string& DriverDevicePath() const { return devicePath_; }

  private:
    struct Reply {
        int status = 0;
        std::vector<std::uint8_t> output;
    };
    Reply Request(std::uint32_t code, std::span<const std::uint8_t> input,
                  std::uint32_t outputCapacity);

    ChannelTransport& transport_;
    Sleeper& sleeper_;
    std::u16string devicePath_;
};

}  // namespace vocatra
