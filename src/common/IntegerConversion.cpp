/*
 * Turns decimal text into 32-bit integers, and for StrictToIntOrHex also 0x-prefixed hexadecimal.
 * Both decimal forms use ParseSignedDigits, which reports the saturated value, where reading
 * stopped, whether a digit was seen and whether the range was left. LenientToInt uses only the
 * value, while StrictToInt rejects the text on any of the others.
 */
#include "common/IntegerConversion.h"

#include <algorithm>
#include <limits>

namespace vocatra {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

struct ParsedDigits {
    std::int32_t value = 0;  // saturated to the 32-bit range
    std::size_t end = 0;     // index after the last digit read
    bool anyDigit = false;
    bool outOfRange = false;
};

// Reads an optional sign and the digits that follow, from `pos`.
ParsedDigits ParseSignedDigits(std::u16string_view text, std::size_t pos) {
    ParsedDigits parsed;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    std::int64_t magnitude = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        parsed.anyDigit = true;
        // Stop growing past the range; further digits only confirm the overflow.
        magnitude = std::min(magnitude * 10 + (text[pos] - u'0'), kMax + 2);
    }
    // The cap of kMax + 2 keeps a negated overflow beyond kMin: "-2147483648" gives 2147483648 and
    // fits, while "-2147483649" or anything longer stays at 2147483649 and is out of range.
    const std::int64_t value = negative ? -magnitude : magnitude;
    parsed.outOfRange = value < kMin || value > kMax;
    parsed.value = static_cast<std::int32_t>(std::clamp(value, kMin, kMax));
    parsed.end = pos;
    return parsed;
}

}  // namespace

std::int32_t LenientToInt(std::u16string_view text) {
    // The sign must follow the white space directly: " -12abc" gives -12 and "abc" gives 0.
    std::size_t pos = 0;
    while (pos < text.size() && IsWhiteSpace(text[pos])) {
        ++pos;
    }
    return ParseSignedDigits(text, pos).value;
}

Result<std::int32_t> StrictToInt(std::u16string_view text) {
    const ParsedDigits parsed = ParseSignedDigits(text, 0);
    // No white space is skipped here, so " 5" and "5 " both fail, as do "", "-" and "+".
    if (!parsed.anyDigit || parsed.end != text.size() || parsed.outOfRange) {
        return Error{u"'" + std::u16string(text) + u"' is not a valid integer value"};
    }
    return parsed.value;
}

Result<std::int32_t> StrictToIntOrHex(std::u16string_view text) {
    if (text.size() < 3 || text[0] != u'0' || (text[1] != u'x' && text[1] != u'X')) {
        return StrictToInt(text);
    }
    std::int64_t value = 0;
    for (const char16_t c : text.substr(2)) {
        int digit = -1;
        if (IsDigit(c)) {
            digit = c - u'0';
        } else if (c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        }
        value = value * 16 + digit;
        // The hex form takes no sign and stops at kMax, so "0x7FFFFFFF" is the largest value
        // accepted and "0x80000000" fails.
        if (digit < 0 || value > kMax) {
            return Error{u"'" + std::u16string(text) + u"' is not a valid integer value"};
        }
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace vocatra
