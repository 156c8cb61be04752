#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vocatra {

using DesKey = std::array<std::uint8_t, 8>;

enum class DesStatus {
    Ok,
    NoContext,    // the cipher could not be set up
    KeyRejected,  // the key cannot be used
    BlockFailed,  // a block, or the padding of the last one, did not decrypt
};

// DES in cipher-block chaining with an all-zero initial vector and PKCS#5 padding.
class DesCipher {
  public:
    virtual ~DesCipher() = default;

    // Decrypts whole 8-byte blocks and removes the padding of the last one; `plain` is set
    // only on success.
    virtual DesStatus Decrypt(const DesKey& key, std::span<const std::uint8_t> cipher,
                              std::vector<std::uint8_t>& plain) = 0;
};

}  // namespace vocatra
