#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/DesCipher.h"

namespace vocatra {

// DES-CBC decryption of whole blocks into `output`. -1 the length is not a multiple of 8;
// 1 no cipher; 2 the key was refused; 3 a block or the padding did not check out; 4 `output`
// is shorter than the ciphertext. `length` is set only on 0.
int DecryptDes(DesCipher& cipher, std::span<const std::uint8_t> ciphertext,
               std::span<std::uint8_t> output, std::size_t& length, const DesKey& key);

// Base64 text to plaintext: 0 decrypted; 1 the base64 did not decode; 2 DES failed.
int DecryptEntry(DesCipher& cipher, const DesKey& key, std::span<const std::uint8_t> base64,
                 std::span<std::uint8_t> output, std::size_t& length);

}  // namespace vocatra
