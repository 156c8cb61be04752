#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "EffectRenderer.h"

namespace vocatra::extension {

// What the state read (DriverReadState) reports, bit by bit.
inline constexpr std::uint32_t kStateRendering = 1u << 0;  // the effects are rendered into sound
inline constexpr std::uint32_t kStateVirtual71 = 1u << 1;  // virtual 7.1 is enabled
inline constexpr unsigned kStateEnvironmentShift = 8;      // bits 8-15: the environment in effect

// The value exchange (DriverExchangeValue): offset 0 holds the layout mark 1, offset 2 the
// selector, offset 4 the value. Selector 0 asks for the service's interface version (the value
// sent is ignored); every other selector is refused.
inline constexpr std::uint16_t kExchangeLayout = 1;
inline constexpr std::uint16_t kSelectorInterfaceVersion = 0;
inline constexpr std::uint32_t kInterfaceVersion = 1;

// The status a reply carries; the program's client takes every one but Ok as a failed request.
enum class RequestStatus : std::uint32_t {
    Ok = 0,
    UnknownCode = 1,
    WrongLength = 2,  // the input is not the size the code defines
    NoRoom = 3,       // the output capacity cannot hold the reply
    BadValue = 4,     // a value outside its range (environment, enable, selector, a float)
    TooLong = 5,      // the frame announced more input than the channel allows
};

struct RequestReply {
    RequestStatus Status = RequestStatus::Ok;
    std::vector<std::uint8_t> Output;
};

// The five driver requests of one served chip. Set environment keeps the number until a commit
// puts it in effect; a commit and a speaker vector hand the chip's effects to the renderer.
class DriverRequests {
  public:
    DriverRequests(VidPid chip, EffectRenderer& renderer) : chip_(chip), renderer_(renderer) {}

    RequestReply Answer(std::uint32_t code, std::span<const std::uint8_t> input,
                        std::uint32_t outputCapacity);

    const ChipEffects& Effects() const { return effects_; }

  private:
    RequestReply ExchangeValue(std::span<const std::uint8_t> input, std::uint32_t capacity);
    RequestReply ReadState(std::span<const std::uint8_t> input, std::uint32_t capacity);
    RequestReply SpeakerVector(std::span<const std::uint8_t> input);
    RequestReply SetEnvironment(std::span<const std::uint8_t> input);
    RequestReply CommitEnvironment(std::span<const std::uint8_t> input);

    VidPid chip_;
    EffectRenderer& renderer_;
    std::uint32_t pendingEnvironment_ = 0;
    ChipEffects effects_;
};

// The request's name for the log ("SetEnvironment"); "unknown" for other codes.
std::string_view RequestName(std::uint32_t code);

}  // namespace vocatra::extension
