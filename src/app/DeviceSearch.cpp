/*
 * Matches the device tree's hardware IDs against the supported-device list and reads vendor and
 * product IDs out of an ID text. A pattern is compared position by position, ignoring ASCII case,
 * and an X in it matches any character. Only IDs exactly kHardwareIdLength long take part.
 */
#include "app/DeviceSearch.h"

namespace vocatra {
namespace {

char16_t ToUpper(char16_t c) {
    // ASCII letters only; other characters come back unchanged.
    return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c;
}

std::size_t FindEither(std::u16string_view text, std::u16string_view first,
                       std::u16string_view second) {
    const std::size_t at = text.find(first);
    // The uppercase spelling is looked for first, then the second; a spelling such as "vid_" is
    // never found.
    return at != std::u16string_view::npos ? at : text.find(second);
}

std::uint16_t ReadHex4(std::u16string_view digits) {
    std::uint16_t value = 0;
    // Reads at most four hex digits and stops at the first other character: "04B4&" gives 0x04B4,
    // and "4B&" gives 0x4B.
    for (const char16_t c : digits.substr(0, 4)) {
        const char16_t u = ToUpper(c);
        int digit = -1;
        if (u >= u'0' && u <= u'9') {
            digit = u - u'0';
        } else if (u >= u'A' && u <= u'F') {
            digit = u - u'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        value = static_cast<std::uint16_t>(value << 4 | digit);
    }
    return value;
}

bool IsSupported(std::u16string_view hardwareId, const SupportedDevices& devices) {
    if (hardwareId.size() != kHardwareIdLength) {
        return false;
    }
    for (const auto& entry : devices) {
        if (MatchesPattern(entry.first, hardwareId)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool MatchesPattern(std::u16string_view pattern, std::u16string_view hardwareId) {
    if (pattern.size() != hardwareId.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t p = ToUpper(pattern[i]);
        if (p != u'X' && p != ToUpper(hardwareId[i])) {
            return false;
        }
    }
    return true;
}

DeviceSearchResult FindSupportedDevice(DeviceTree& tree, const SupportedDevices& devices) {
    const auto ids = tree.HardwareIds();
    if (!ids) {
        // An unreadable tree is reported as found with an empty ID, whereas FindSupportedChips
        // returns none in that case.
        return {true, {}};
    }
    for (const auto& id : *ids) {
        // The first supported ID in the tree's order wins.
        if (IsSupported(id, devices)) {
            return {true, id};
        }
    }
    return {};
}

std::optional<std::set<VidPid>> FindSupportedChips(DeviceTree& tree,
                                                   const SupportedDevices& devices) {
    const auto ids = tree.HardwareIds();
    if (!ids) {
        return std::nullopt;
    }
    std::set<VidPid> chips;
    for (const auto& id : *ids) {
        if (IsSupported(id, devices)) {
            // The set keeps each vendor and product pair once, even when several IDs of one chip
            // match.
            chips.insert(ParseVidPid(id));
        }
    }
    return chips;
}

VidPid ParseVidPid(std::u16string_view text) {
    VidPid ids;
    const std::size_t vid = FindEither(text, u"VID_", u"Vid_");
    // Without a vendor marker both IDs stay 0, even when a product marker is present.
    if (vid == std::u16string_view::npos) {
        return ids;
    }
    ids.VendorId = ReadHex4(text.substr(vid + 4));
    const std::size_t pid = FindEither(text, u"PID_", u"Pid_");
    if (pid != std::u16string_view::npos) {
        ids.ProductId = ReadHex4(text.substr(pid + 4));
    }
    return ids;
}

}  // namespace vocatra
