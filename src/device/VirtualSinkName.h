#pragma once

#include <cstdint>
#include <string>

namespace vocatra {

// The node name of the virtual 7.1 sink the driver extension makes for a chip on the sound
// server, "vocatra.virtual71.d5f2_9001": the extension names it so, and the program finds it by
// it.
std::string VirtualSinkName(std::uint16_t vendorId, std::uint16_t productId);

}  // namespace vocatra
