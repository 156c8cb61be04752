#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/HidBus.h"

namespace vocatra {

// When the chip with these IDs is plugged in but this user may not open its node (no udev
// rule yet, the likeliest failure of a first start): what to tell the user, naming the node
// and the commands that let the user at the seat open it. None otherwise.
std::optional<std::u16string> ChipAccessRefusal(HidBus& bus, std::uint16_t vendorId,
                                                std::uint16_t productId);

}  // namespace vocatra
