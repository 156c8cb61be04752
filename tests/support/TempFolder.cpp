/*
 * Gives each test a private folder under the system's temporary folder and removes it, with
 * everything in it, when the TempFolder is destroyed. It also has helpers that write and read
 * whole files byte for byte and build UTF-16 text with a byte-order mark. The constructor takes
 * the first of up to 100 random names that create_directory itself makes, and throws when none
 * succeeds.
 */
#include "support/TempFolder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace vocatra::test {

TempFolder::TempFolder() {
    // A name no one else has yet: made, not found, since another process may race for it.
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    // Two random numbers side by side make a clash unlikely, and create_directory returns false
    // for a name that already exists, so a clash only costs one attempt.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / ("vocatra-test-" + std::to_string(random()) + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            // Only the owner may read, write or enter the folder; the error_code overload keeps a
            // failure here from throwing.
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            path_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The owner's rights are given back first, so a test that took them away does not block the
    // removal.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    // The error_code form keeps removal problems from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// For example, u"A" gives FF FE 41 00 in little-endian order and FE FF 00 41 in big-endian order.
std::string Utf16WithMark(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

}  // namespace vocatra::test
