#include "DeviceEntryMaker.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <array>
#include <cstdint>
#include <vector>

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

std::string MakeDeviceEntry(std::string_view pattern, const DesKey& key) {
    const std::size_t pad = DES_BLOCK_SIZE - pattern.size() % DES_BLOCK_SIZE;
    std::vector<std::uint8_t> plain(pattern.begin(), pattern.end());
    plain.insert(plain.end(), pad, static_cast<std::uint8_t>(pad));

    des_ctx context{};
    (void)des_set_key(&context, key.data());
    std::array<std::uint8_t, DES_BLOCK_SIZE> iv{};
    std::vector<std::uint8_t> cipher(plain.size());
    cbc_encrypt(&context, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE,
                iv.data(), cipher.size(), cipher.data(), plain.data());

    std::string base64(BASE64_ENCODE_RAW_LENGTH(cipher.size()), '\0');
    base64_encode_raw(base64.data(), cipher.size(), cipher.data());
    return std::string(pattern) + "," + base64;
}

}  // namespace vocatra
