/*
 * Splits a setting value into comma-separated items, scanning from left to right. A quoted item is
 * taken without its quotes only when its closing quote is followed by a comma or by the end of the
 * text. Every item is cut to a fixed length.
 */
#include "common/CommaList.h"

#include "common/Text.h"

namespace vocatra {
namespace {

// Each item is cut to this many characters.
constexpr std::size_t kItemRoom = 127;

}  // namespace

std::vector<std::u16string> SplitCommaList(std::u16string_view text, std::size_t maxItems) {
    std::vector<std::u16string> items;
    if (text.empty()) {
        return items;
    }
    std::size_t pos = 0;
    while (items.size() < maxItems) {
        std::u16string_view item;
        std::size_t next = std::u16string_view::npos;
        const std::size_t closing =
            text[pos] == u'"' ? text.find(u'"', pos + 1) : std::u16string_view::npos;
        // npos + 1 wraps to 0, but the test below checks closing first, so the wrapped value is
        // never read.
        const std::size_t afterClosing = closing + 1;
        // A closing quote not followed by a comma makes the item plain text; `"a"b,c` gives `"a"b`
        // and `c`.
        if (closing != std::u16string_view::npos &&
            (afterClosing == text.size() || text[afterClosing] == u',')) {
            item = text.substr(pos + 1, closing - pos - 1);
            next = afterClosing;
        } else {
            next = text.find(u',', pos);
            item = text.substr(pos, next == std::u16string_view::npos ? next : next - pos);
        }
        items.push_back(CutTo(item, kItemRoom));
        if (next == std::u16string_view::npos || next >= text.size()) {
            break;
        }
        pos = next + 1;  // past the comma
        if (pos == text.size()) {
            // A trailing comma leaves one empty item after it.
            if (items.size() < maxItems) {
                items.emplace_back();
            }
            break;
        }
    }
    return items;
}

}  // namespace vocatra
