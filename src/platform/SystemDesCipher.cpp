/*
 * Decrypts with DecryptBlocks, then checks and strips the PKCS#5 padding, setting plain only on
 * success.
 */
#include "platform/SystemDesCipher.h"

#include <algorithm>

namespace vocatra {

DesStatus SystemDesCipher::Decrypt(const DesKey& key, std::span<const std::uint8_t> cipher,
                                   std::vector<std::uint8_t>& plain) {
    // A length that is not a multiple of 8 fails before decrypting; empty input passes and yields
    // empty plain.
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
        // For example, a last byte of 3 requires the last three bytes all to be 3, and those three
        // are then removed; checking pad against the size keeps the range inside the buffer.
        if (pad == 0 || pad > kBlockBytes || pad > blocks.size() ||
            !std::all_of(blocks.end() - pad, blocks.end(),
                         [pad](std::uint8_t b) { return b == pad; })) {
            return DesStatus::BlockFailed;
        }
        blocks.resize(blocks.size() - pad);
    }
    plain = std::move(blocks);
    return DesStatus::Ok;
}

}  // namespace vocatra
