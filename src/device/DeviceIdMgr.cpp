/*
 * Loads the supported-device list. LoadDeviceList reads the INI file through reader_ and collects
 * the value of every key in the section into Values. It then hands each value to Authenticate,
 * which splits "pattern,base64", decrypts the base64 with the shared cipher and key, and records
 * the entry in Devices when the plaintext equals the pattern. Values and Devices are cleared only
 * after the file loads, so a load failure keeps the previous lists.
 */
#include "device/DeviceIdMgr.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "device/DesDecrypt.h"

namespace vocatra {
namespace {

constexpr std::size_t kPlaintextRoom = 4096;

// Only the space character is trimmed; tabs stay part of the text.
std::u16string_view TrimSpaces(std::u16string_view text) {
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

}  // namespace

int CDeviceIdMgr::LoadDeviceList(const std::filesystem::path& path, std::u16string_view section) {
    if (reader_.LoadFile(path) != 0) {
        return 1;
    }
    Values.clear();
    Devices.clear();
    if (!reader_.HasSection(section)) {
        return 2;
    }
    std::vector<std::u16string> keys;
    // Duplicate keys stay in the list, and GetValue answers each with its first value, so a
    // repeated key adds that first value again.
    reader_.GetKeyNames(section, keys);
    if (keys.empty()) {
        return 3;
    }
    for (const auto& key : keys) {
        Values.push_back(reader_.GetValue(section, key));
    }
    // Stops at the first empty part; entries authenticated before it remain in Devices.
    for (const auto& value : Values) {
        if (!Authenticate(value)) {
            return 4;
        }
    }
    return 0;
}

bool CDeviceIdMgr::Authenticate(std::u16string_view value) {
    const auto comma = value.find(u',');
    if (comma == std::u16string_view::npos) {
        return true;  // not an entry; the next one is still looked at
    }
    const std::u16string_view pattern = TrimSpaces(value.substr(0, comma));
    const std::u16string_view base64 = TrimSpaces(value.substr(comma + 1));
    if (pattern.empty() || base64.empty()) {
        return false;
    }
    // Each UTF-16 unit keeps only its low byte; the base64 alphabet is all ASCII.
    std::vector<std::uint8_t> narrowed(base64.size());
    std::transform(base64.begin(), base64.end(), narrowed.begin(),
                   [](char16_t unit) { return static_cast<std::uint8_t>(unit & 0xFF); });
    std::vector<std::uint8_t> plain(kPlaintextRoom, 0);
    std::size_t length = 0;
    // An entry that fails to decode or decrypt is just not counted, and the list goes on.
    if (DecryptEntry(cipher_, key_, narrowed, plain, length) != 0) {
        return true;
    }
    // The plaintext ends at its first zero byte within `length`, so trailing zero bytes do not
    // take part in the comparison.
    const auto end = std::find(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length),
                               std::uint8_t{0});
    const std::u16string decrypted(plain.begin(), end);  // each byte widened to one code unit
    if (decrypted == pattern) {
        // Keyed by the trimmed pattern, with the trimmed base64 text as the value.
        Devices.emplace(std::u16string(pattern), std::u16string(base64));
    }
    return true;
}

}  // namespace vocatra
