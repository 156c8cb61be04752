/*
 * Builds the sink name from the two IDs as four-digit lower-case hexadecimal, so vendor 0x12
 * appears in the name as "0012".
 */
#include "device/VirtualSinkName.h"

#include <cstdio>

namespace vocatra {

std::string VirtualSinkName(std::uint16_t vendorId, std::uint16_t productId) {
    char name[48];
    std::snprintf(name, sizeof name, "vocatra.virtual71.%04x_%04x", static_cast<unsigned>(vendorId),
                  static_cast<unsigned>(productId));
    return name;
}

}  // namespace vocatra
