/*
 * Tests the two integer readers. LenientToInt takes optional blanks, a sign and then digits up to
 * the first other character, clamps to the 32-bit range and gives 0 when no digit follows the
 * sign. StrictToInt takes only a whole signed decimal within 32 bits and otherwise returns an
 * error that quotes the text.
 */
#include "common/IntegerConversion.h"

#include <gtest/gtest.h>

namespace vocatra {
namespace {

struct LenientCase {
    std::u16string_view text;
    std::int32_t expected;
};

TEST(LenientToInt, ReadsDigitsUpToTheFirstOtherCharacter) {
    const LenientCase cases[] = {
        {u"42", 42},
        {u"  \t-17", -17},
        {u"+8", 8},
        {u"1a", 1},
        {u"12 34", 12},
        {u"", 0},
        {u"abc", 0},
        {u"-", 0},
        {u" - 5", 0},
        {u"0007", 7},
        {u"99999999999", 2147483647},
        {u"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LenientToInt(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(StrictToInt, AcceptsOnlyAWholeDecimalIntegerOf32Bits) {
    const LenientCase good[] = {
        {u"0", 0},
        {u"-12", -12},
        {u"+7", 7},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : good) {
        const auto result = StrictToInt(c.text);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(*result, c.expected);
    }
    // Refused: empty text, a blank on either side, a trailing letter, a sign alone, hex, one past
    // either limit, and a fraction.
    for (const std::u16string_view bad :
         {u"", u" 1", u"1 ", u"1a", u"abc", u"-", u"0x10", u"2147483648", u"-2147483649", u"1.5"}) {
        const auto result = StrictToInt(bad);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message,
                  u"'" + std::u16string(bad) + u"' is not a valid integer value");
    }
}

}  // namespace
}  // namespace vocatra
