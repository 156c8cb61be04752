#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/DesCipher.h"

namespace vocatra {

// "0123456789ABCDEF" (either case) to the eight key bytes; none unless exactly 16 hex digits.
std::optional<DesKey> ParseDesKey(std::string_view hex);

// Standard base64 with padding.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);

// The supported-device entry "pattern,base64" that authenticates under `key`: the pattern's
// bytes encrypted with DES-CBC (zero initial vector, PKCS#5 padding), then base64.
std::string MakeDeviceEntry(std::string_view pattern, const DesKey& key);

}  // namespace vocatra
