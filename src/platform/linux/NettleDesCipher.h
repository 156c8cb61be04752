#pragma once

#include "platform/DesCipher.h"

namespace vocatra {

// DES-CBC through nettle. The padding check follows the usual provider rule: the last byte
// gives the pad length, 1 to 8, and every pad byte must carry it.
class NettleDesCipher final : public DesCipher {
  public:
    DesStatus Decrypt(const DesKey& key, std::span<const std::uint8_t> cipher,
                      std::vector<std::uint8_t>& plain) override;
    // Encrypts whole 8-byte blocks as they are, without padding: for making the device list.
    static std::vector<std::uint8_t> EncryptBlocks(const DesKey& key,
                                                   std::span<const std::uint8_t> plain);
};

}  // namespace vocatra
