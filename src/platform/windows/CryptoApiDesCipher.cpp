/*
 * Runs DES in CBC mode from a zero vector through the Windows CryptoAPI. Each call imports the key
 * into a fresh verify-only provider context, transforms a copy of the bytes in place, and leaves
 * DesKeyHandle to release the key and the context on return. Neither direction adds or strips
 * padding.
 */
#include "platform/SystemDesCipher.h"

#include <windows.h>

#include <wincrypt.h>

#include <cstring>
#include <optional>

namespace vocatra {
namespace {

// A provider context and a DES key in it, released together.
class DesKeyHandle {
  public:
    DesKeyHandle() = default;
    ~DesKeyHandle() {
        if (key_ != 0) {
            CryptDestroyKey(key_);
        }
        if (provider_ != 0) {
            CryptReleaseContext(provider_, 0);
        }
    }
    DesKeyHandle(const DesKeyHandle&) = delete;
    DesKeyHandle& operator=(const DesKeyHandle&) = delete;

    DesStatus Import(const DesKey& key) {
        // CRYPT_VERIFYCONTEXT asks for a context without a stored key container. Zeroing the
        // handle on failure keeps the destructor from releasing a context that was never acquired.
        if (CryptAcquireContextW(&provider_, nullptr, MS_ENHANCED_PROV_W, PROV_RSA_FULL,
                                 CRYPT_VERIFYCONTEXT) == 0) {
            provider_ = 0;
            return DesStatus::NoContext;
        }
        // The PLAINTEXTKEYBLOB layout the provider reads: a header, the key length in bytes, then
        // the key bytes.
        struct {
            BLOBHEADER Header;
            DWORD Size;
            BYTE Key[8];
        } blob{{PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, CALG_DES}, 8, {}};
        std::memcpy(blob.Key, key.data(), key.size());
        if (CryptImportKey(provider_, reinterpret_cast<const BYTE*>(&blob), sizeof blob, 0, 0,
                           &key_) == 0) {
            key_ = 0;
            return DesStatus::KeyRejected;
        }
        // Cipher-block chaining from a zero vector (the provider's defaults, set all the same).
        DWORD mode = CRYPT_MODE_CBC;
        const BYTE iv[SystemDesCipher::kBlockBytes] = {};
        if (CryptSetKeyParam(key_, KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0) == 0 ||
            CryptSetKeyParam(key_, KP_IV, iv, 0) == 0) {
            return DesStatus::KeyRejected;
        }
        return DesStatus::Ok;
    }

    HCRYPTKEY get() const { return key_; }

  private:
    HCRYPTPROV provider_ = 0;
    HCRYPTKEY key_ = 0;
};

}  // namespace

DesStatus SystemDesCipher::DecryptBlocks(const DesKey& key, std::span<const std::uint8_t> cipher,
                                         std::vector<std::uint8_t>& blocks) {
    DesKeyHandle handle;
    if (const DesStatus status = handle.Import(key); status != DesStatus::Ok) {
        return status;
    }
    // Not the final call: the provider leaves the padding to the common check.
    std::vector<std::uint8_t> work(cipher.begin(), cipher.end());
    DWORD length = static_cast<DWORD>(work.size());
    // Empty input skips the call and comes back empty with Ok; otherwise the output is cut to the
    // length the provider reports.
    if (!work.empty() && CryptDecrypt(handle.get(), 0, FALSE, 0, work.data(), &length) == 0) {
        return DesStatus::BlockFailed;
    }
    work.resize(length);
    blocks = std::move(work);
    return DesStatus::Ok;
}

std::vector<std::uint8_t> SystemDesCipher::EncryptBlocks(const DesKey& key,
                                                         std::span<const std::uint8_t> plain) {
    DesKeyHandle handle;
    if (handle.Import(key) != DesStatus::Ok) {
        return {};
    }
    // Only whole blocks are encrypted: with 8-byte blocks, 20 bytes keep the first 16. An import
    // or encrypt failure yields an empty vector.
    std::vector<std::uint8_t> work(plain.begin(), plain.end() - plain.size() % kBlockBytes);
    DWORD length = static_cast<DWORD>(work.size());
    if (!work.empty() && CryptEncrypt(handle.get(), 0, FALSE, 0, work.data(), &length,
                                      static_cast<DWORD>(work.size())) == 0) {
        return {};
    }
    return work;
}

}  // namespace vocatra
