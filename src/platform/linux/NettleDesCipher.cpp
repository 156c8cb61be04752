/*
 * Runs DES in CBC mode through nettle, always from an all-zero IV, on whole 8-byte blocks only.
 * Trailing bytes that do not fill a block are dropped, so 20 input bytes give 16 output bytes.
 * Neither direction adds or strips padding, and DecryptBlocks always reports Ok.
 */
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <array>

#include "platform/SystemDesCipher.h"

namespace vocatra {
namespace {

std::vector<std::uint8_t> Chain(const DesKey& key, std::span<const std::uint8_t> input,
                                nettle_cipher_func* block, bool encrypt) {
    des_ctx context{};
    // A weak key still works; nettle only reports it, and the list key is fixed at build.
    (void)des_set_key(&context, key.data());
    // A fresh zero IV on every call means equal leading blocks encrypt alike from one call to the
    // next.
    std::array<std::uint8_t, DES_BLOCK_SIZE> iv{};
    std::vector<std::uint8_t> output(input.size() - input.size() % DES_BLOCK_SIZE);
    (encrypt ? cbc_encrypt : cbc_decrypt)(&context, block, DES_BLOCK_SIZE, iv.data(), output.size(),
                                          output.data(), input.data());
    return output;
}

}  // namespace

DesStatus SystemDesCipher::DecryptBlocks(const DesKey& key, std::span<const std::uint8_t> cipher,
                                         std::vector<std::uint8_t>& blocks) {
    blocks = Chain(key, cipher, reinterpret_cast<nettle_cipher_func*>(des_decrypt), false);
    return DesStatus::Ok;
}

std::vector<std::uint8_t> SystemDesCipher::EncryptBlocks(const DesKey& key,
                                                         std::span<const std::uint8_t> plain) {
    return Chain(key, plain, reinterpret_cast<nettle_cipher_func*>(des_encrypt), true);
}

}  // namespace vocatra
