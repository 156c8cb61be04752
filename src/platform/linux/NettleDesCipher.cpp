#include "platform/linux/NettleDesCipher.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <array>

namespace vocatra {

DesStatus NettleDesCipher::Decrypt(const DesKey& key, std::span<const std::uint8_t> cipher,
                                   std::vector<std::uint8_t>& plain) {
    if (cipher.size() % DES_BLOCK_SIZE != 0) {
        return DesStatus::BlockFailed;
    }
    des_ctx context{};
    // A weak key still decrypts; nettle only reports it, and the list key is fixed at build.
    (void)des_set_key(&context, key.data());
    std::array<std::uint8_t, DES_BLOCK_SIZE> iv{};
    std::vector<std::uint8_t> work(cipher.size());
    cbc_decrypt(&context, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE,
                iv.data(), work.size(), work.data(), cipher.data());
    if (!work.empty()) {
        const std::uint8_t pad = work.back();
        if (pad == 0 || pad > DES_BLOCK_SIZE ||
            !std::all_of(work.end() - pad, work.end(),
                         [pad](std::uint8_t b) { return b == pad; })) {
            return DesStatus::BlockFailed;
        }
        work.resize(work.size() - pad);
    }
    plain = std::move(work);
    return DesStatus::Ok;
}

std::vector<std::uint8_t> NettleDesCipher::EncryptBlocks(const DesKey& key,
                                                         std::span<const std::uint8_t> plain) {
    des_ctx context{};
    (void)des_set_key(&context, key.data());
    std::array<std::uint8_t, DES_BLOCK_SIZE> iv{};
    std::vector<std::uint8_t> cipher(plain.size() - plain.size() % DES_BLOCK_SIZE);
    cbc_encrypt(&context, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE,
                iv.data(), cipher.size(), cipher.data(), plain.data());
    return cipher;
}

}  // namespace vocatra
