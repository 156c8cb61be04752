/*
 * Decrypts base64-encoded DES entries. DecryptEntry decodes the text into a 1024-byte stack buffer
 * and clears `output`. DecryptDes then runs the cipher into a temporary vector and copies the
 * plaintext out only after the size checks pass.
 */
#include "device/DesDecrypt.h"

#include <algorithm>
#include <array>
#include <vector>

#include "device/Base64Decode.h"

namespace vocatra {

int DecryptDes(DesCipher& cipher, std::span<const std::uint8_t> ciphertext,
               std::span<std::uint8_t> output, std::size_t& length, const DesKey& key) {
    // An empty ciphertext passes this check and still goes to the cipher.
    if (ciphertext.size() % 8 != 0) {
        return -1;
    }
    std::vector<std::uint8_t> plain;
    switch (cipher.Decrypt(key, ciphertext, plain)) {
        case DesStatus::Ok:
            break;
        case DesStatus::NoContext:
            return 1;
        case DesStatus::KeyRejected:
            return 2;
        case DesStatus::BlockFailed:
            return 3;
    }
    // Checked after decryption and against the ciphertext size, so the cipher has already run when
    // this returns 4.
    if (output.size() < ciphertext.size()) {
        return 4;
    }
    std::copy(plain.begin(), plain.end(), output.begin());
    length = plain.size();
    return 0;
}

int DecryptEntry(DesCipher& cipher, const DesKey& key, std::span<const std::uint8_t> base64,
                 std::span<std::uint8_t> output, std::size_t& length) {
    // With DecodeBase64's room rule, text decodes here only while size/4*3 < 1024: 1364 characters
    // give 1023 bytes, 1368 are refused.
    std::array<std::uint8_t, 1024> decoded{};
    std::size_t decodedLength = 0;
    if (DecodeBase64(base64, decoded, decodedLength) != 0) {
        return 1;
    }
    // Zeroed before DES runs, so a failed entry leaves no earlier plaintext behind.
    std::fill(output.begin(), output.end(), 0);
    if (DecryptDes(cipher, std::span(decoded).first(decodedLength), output, length, key) != 0) {
        return 2;
    }
    return 0;
}

}  // namespace vocatra
