#pragma once

#include <algorithm>

#include "platform/DesCipher.h"

namespace vocatra {

// The system's own DES in cipher-block chaining from a zero vector: nettle on Linux
// (linux/NettleDesCipher.cpp), the CryptoAPI's enhanced provider on Windows
// (windows/CryptoApiDesCipher.cpp). Blocks and padding are checked here, alike on both.
class SystemDesCipher final : public DesCipher {
  public:
    static constexpr std::size_t kBlockBytes = 8;

    DesStatus Decrypt(const DesKey& key, std::span<const std::uint8_t> cipher,
                      std::vector<std::uint8_t>& plain) override {
        if (cipher.size() % kBlockBytes != 0) {
            return DesStatus::BlockFailed;
        }
        std::vector<std::uint8_t> blocks;
        if (const DesStatus status = DecryptBlocks(key, cipher, blocks); status != DesStatus::Ok) {
            return status;
        }
        // The last byte gives the pad length, 1 to 8, and every pad byte carries it.
        if (!blocks.empty()) {
            const std::uint8_t pad = blocks.back();
            if (pad == 0 || pad > kBlockBytes ||
                !std::all_of(blocks.end() - pad, blocks.end(),
                             [pad](std::uint8_t b) { return b == pad; })) {
                return DesStatus::BlockFailed;
            }
            blocks.resize(blocks.size() - pad);
        }
        plain = std::move(blocks);
        return DesStatus::Ok;
    }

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
