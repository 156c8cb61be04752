/*
 * Tests SplitCommaList on texts and item limits: items keep their surrounding spaces, empty items
 * count, quotes around a whole item are removed, and quotes inside an item or left open stay as
 * text.
 */
#include "common/CommaList.h"

#include <gtest/gtest.h>

#include <vector>

namespace vocatra {
namespace {

struct SplitCase {
    std::u16string_view text;
    // The most items returned; "1,2,3,4" with room 2 gives only the first two.
    std::size_t room;
    std::vector<std::u16string> expected;
};

TEST(SplitCommaList, SplitsAtCommasKeepingSpacesAndHonouringQuotes) {
    const std::u16string longItem(200, u'x');
    const SplitCase cases[] = {
        {u"", 6, {}},
        {u"a", 6, {u"a"}},
        {u"pic.bmp, 10 ,20", 6, {u"pic.bmp", u" 10 ", u"20"}},
        {u"a,,b", 6, {u"a", u"", u"b"}},
        {u",x", 6, {u"", u"x"}},
        {u"a,", 6, {u"a", u""}},
        {u"\"Hello, world\",1", 10, {u"Hello, world", u"1"}},
        {u"\"\",2", 10, {u"", u"2"}},
        {u"say \"hi, you\"", 10, {u"say \"hi", u" you\""}},
        {u"\"open,quote", 10, {u"\"open", u"quote"}},
        {u"1,2,3,4", 2, {u"1", u"2"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommaList(c.text, c.room), c.expected)
            << std::string(c.text.begin(), c.text.end());
    }
    // An item of 200 characters comes back cut to its first 127, and the item after it is still
    // found.
    EXPECT_EQ(SplitCommaList(longItem + u",b", 6),
              (std::vector<std::u16string>{longItem.substr(0, 127), u"b"}));
}

}  // namespace
}  // namespace vocatra
