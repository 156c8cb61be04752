/*
 * Helpers for the device-entry tool: ParseDesKey turns hex text into key bytes, and
 * MakeDeviceEntry pads the pattern to whole DES blocks, has SystemDesCipher encrypt them, and
 * joins the pattern, a comma and EncodeBase64's text of the result.
 */
#include "DeviceEntryMaker.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/SystemDesCipher.h"

namespace vocatra {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<DesKey> ParseDesKey(std::string_view hex) {
    DesKey key{};
    // Exactly two digits per key byte; a prefix, spaces or separators make the parse fail.
    if (hex.size() != 2 * key.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        key[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return key;
}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        // A short last group is zero-filled and gives count + 1 digits, then '=' signs: the single
        // byte 0x4D gives "TQ==".
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            group = group << 8 | (i < count ? bytes[at + i] : 0u);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            text += i <= count ? kDigits[group >> (18 - 6 * i) & 0x3F] : '=';
        }
    }
    return text;
}

std::string MakeDeviceEntry(std::string_view pattern, const DesKey& key) {
    constexpr std::size_t kBlock = 8;
    // pad runs from 1 to 8, never 0, so the padding can always be stripped: a 36-byte pattern
    // gains four bytes of value 4, and a 40-byte one a whole block of eights.
    const std::size_t pad = kBlock - pattern.size() % kBlock;
    std::vector<std::uint8_t> plain(pattern.begin(), pattern.end());
    plain.insert(plain.end(), pad, static_cast<std::uint8_t>(pad));
    return std::string(pattern) + "," + EncodeBase64(SystemDesCipher::EncryptBlocks(key, plain));
}

}  // namespace vocatra
