#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/DeviceTree.h"

namespace vocatra {

// Only hardware IDs of this length (USB\VID_vvvv&PID_pppp&REV_rrrr&MI_nn) are considered.
inline constexpr std::size_t kHardwareIdLength = 36;

using SupportedDevices = std::multimap<std::u16string, std::u16string>;

struct DeviceSearchResult {
    bool Found = false;
    std::u16string HardwareId;
};

// True when the pattern accepts the hardware ID: same length, letter case ignored, and every
// X of the pattern standing for any one character.
bool MatchesPattern(std::u16string_view pattern, std::u16string_view hardwareId);

// The first present device, in enumeration order, whose hardware ID a pattern of the list
// accepts. When the set of devices cannot be had the result is found with an empty ID.
DeviceSearchResult FindSupportedDevice(DeviceTree& tree, const SupportedDevices& devices);

struct VidPid {
    std::uint16_t VendorId = 0;
    std::uint16_t ProductId = 0;
    friend auto operator<=>(const VidPid&, const VidPid&) = default;
};

// Every distinct chip among the present devices whose hardware ID a pattern of the list
// accepts, by vendor and product ID; none when the set of devices cannot be had.
std::optional<std::set<VidPid>> FindSupportedChips(DeviceTree& tree,
                                                   const SupportedDevices& devices);

// The four hexadecimal digits after "VID_" (else "Vid_") and after "PID_" (else "Pid_");
// 0 where not found.
VidPid ParseVidPid(std::u16string_view text);

}  // namespace vocatra
