#pragma once

#include "platform/DesCipher.h"

namespace vocatra {

// The system's own DES in cipher-block chaining from a zero vector: nettle on Linux
// (linux/NettleDesCipher.cpp), the CryptoAPI's enhanced provider on Windows
// (windows/CryptoApiDesCipher.cpp). Blocks and padding are checked alike on both
// (SystemDesCipher.cpp).
class SystemDesCipher final : public DesCipher {
  public:
    static constexpr std::size_t kBlockBytes = 8;

    DesStatus Decrypt(const DesKey& key, std::span<const std::uint8_t> cipher,
                      std::vector<std::uint8_t>& plain) override;

    // Encrypts whole blocks as they are, without padding: for making the device list. Empty
    // when the system's cipher cannot be used.
    static std::vector<std::uint8_t> EncryptBlocks(const DesKey& key,
                                                   std::span<const std::uint8_t> plain);

  private:
    // Decrypts whole blocks as they are, padding and all.
    static DesStatus DecryptBlocks(const DesKey& key, std::span<const std::uint8_t> cipher,
                                   std::vector<std::uint8_t>& blocks);
};

}  // namespace vocatra
