/*
 * Turns one comma-separated skin value into a SkinImageEntry, marking which numbers were given.
 * Old-layout page coordinates are shifted into window coordinates.
 */
#include "ui/SkinEntry.h"

#include <algorithm>
#include <type_traits>

#include "common/CommaList.h"
#include "common/IntegerConversion.h"
#include "common/Text.h"

namespace vocatra {
namespace {

// The item limit passed to SplitCommaList: one item each for file, left, top, width, height and
// page.
constexpr std::size_t kSkinItems = 6;
constexpr std::size_t kFileNameRoom = 63;

}  // namespace

SkinImageEntry ParseSkinEntry(std::u16string_view value, std::int32_t defaultPage, bool oldLayout) {
    const std::vector<std::u16string> items = SplitCommaList(value, kSkinItems);
    const auto item = [&items](std::size_t index) -> std::u16string_view {
        return index < items.size() ? std::u16string_view(items[index]) : std::u16string_view();
    };
    // An empty or missing item leaves both the field and its flag untouched, so they keep 0 and
    // "not given".
    const auto number = [&item](std::size_t index, auto& field, bool& given) {
        if (!item(index).empty()) {
            using Field = std::remove_reference_t<decltype(field)>;
            const std::int32_t held = ClampToScreen(LenientToInt(item(index)));
            // A size cannot be below nothing.
            field = static_cast<Field>(std::is_unsigned_v<Field> ? std::max(held, 0) : held);
            given = true;
        }
    };

    SkinImageEntry entry;
    entry.FileName = CutTo(item(0), kFileNameRoom);
    number(1, entry.Left, entry.HasLeft);
    number(2, entry.Top, entry.HasTop);
    number(3, entry.Width, entry.HasWidth);
    number(4, entry.Height, entry.HasHeight);
    bool pageGiven = false;
    number(5, entry.Page, pageGiven);
    // Page has no flag of its own in the entry, so an empty page item falls back to the key's
    // default page.
    if (!pageGiven) {
        entry.Page = defaultPage;
    }
    ShiftOldLayout(oldLayout, defaultPage, entry.HasLeft, entry.Left, entry.HasTop, entry.Top);
    return entry;
}

void ShiftOldLayout(bool oldLayout, std::int32_t defaultPage, bool hasLeft, std::int32_t& left,
                    bool hasTop, std::int32_t& top) {
    // Only given coordinates move. For example, an old-layout Left of 10 on a page key becomes
    // 402, while every-page keys are left alone.
    if (!oldLayout || defaultPage == kEveryPage) {
        return;
    }
    if (hasLeft) {
        left += kOldLayoutLeft;
    }
    if (hasTop) {
        top += kOldLayoutTop;
    }
}

bool NamesNoPicture(std::u16string_view text) {
    return text.empty() || text == u"(null)";
}

}  // namespace vocatra
