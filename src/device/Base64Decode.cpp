/*
 * Decodes standard base64 text into a caller's buffer in two passes. SixBits maps each character
 * to its six-bit value. A first pass rejects any character outside the alphabet, and a second pass
 * turns each group of four into one to three bytes. Length and room are checked before any
 * character is read, so statuses 1 and 2 leave `output` untouched.
 */
#include "device/Base64Decode.h"

namespace vocatra {
namespace {

constexpr int kPad = 64;
constexpr int kInvalid = -1;

// Alphabet characters give 0 to 63, "=" gives kPad (64, outside the data range) and anything else
// gives kInvalid.
int SixBits(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return c == '=' ? kPad : kInvalid;
}

}  // namespace

int DecodeBase64(std::span<const std::uint8_t> text, std::span<std::uint8_t> output,
                 std::size_t& length) {
    if (text.size() < 4 || text.size() % 4 != 0) {
        return 1;
    }
    // Three bytes per group is the most a decode writes, and the check is made before padding is
    // known; e.g. 8 characters need `output.size()` of at least 7.
    if (text.size() / 4 * 3 >= output.size()) {
        return 2;
    }
    // A bad character is found before any byte is written, but a misplaced "=" caught in the
    // second loop leaves earlier groups written and `length` unset.
    for (const std::uint8_t c : text) {
        if (SixBits(c) == kInvalid) {
            return 3;
        }
    }
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        const int a = SixBits(text[at]);
        const int b = SixBits(text[at + 1]);
        const int c = SixBits(text[at + 2]);
        const int d = SixBits(text[at + 3]);
        // Padding may only close the last group: "xx==" (its fourth place is then not looked
        // at) or "xxx=".
        const std::size_t bytes = !last || c != kPad ? (!last || d != kPad ? 3 : 2) : 1;
        // Traced: a last group "QQ==" has c == kPad, so bytes is 1 and only the first byte is
        // written.
        if (a == kPad || b == kPad || (!last && (c == kPad || d == kPad))) {
            return 3;
        }
        // The first character takes the top six of 24 bits; places dropped by padding add 0.
        const std::uint32_t group = static_cast<std::uint32_t>(a) << 18 |
                                    static_cast<std::uint32_t>(b) << 12 |
                                    static_cast<std::uint32_t>(bytes > 1 ? c : 0) << 6 |
                                    static_cast<std::uint32_t>(bytes > 2 ? d : 0);
        // Byte i takes bits 23-16, 15-8, then 7-0; the cast keeps only the low eight bits of each
        // shift.
        for (std::size_t i = 0; i < bytes; ++i) {
            output[written++] = static_cast<std::uint8_t>(group >> (16 - 8 * i));
        }
    }
    length = written;
    return 0;
}

}  // namespace vocatra
