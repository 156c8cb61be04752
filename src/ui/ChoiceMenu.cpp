/*
 * Keeps a choice menu's tick on one item and lists the sub-folder names such menus are built from.
 * TickByCaption takes the first exact caption match, falling back to index 0, and TickOnly sets
 * that item and clears every other. ListSubFolders leaves out non-folders and names starting with
 * a dot, then sorts with case folding.
 */
#include "ui/ChoiceMenu.h"

#include <algorithm>
#include <system_error>

#include "common/Text.h"

namespace vocatra {
namespace {

char16_t FoldCase(char16_t c) {
    // Only A to Z are folded, so accented or other letters compare by their code unit.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool LessIgnoringCase(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); });
}

}  // namespace

void ChoiceMenu::TickByCaption(std::u16string_view name) {
    if (Items.empty()) {
        return;
    }
    std::size_t index = 0;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].Caption == name) {
            index = i;
            break;
        }
    }
    TickOnly(index);
}

// An index past the end leaves every item unticked.
void ChoiceMenu::TickOnly(std::size_t index) {
    for (std::size_t i = 0; i < Items.size(); ++i) {
        Items[i].Checked = i == index;
    }
}

std::vector<std::u16string> ListSubFolders(const std::filesystem::path& folder) {
    std::vector<std::u16string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // Errors end the listing quietly: a folder that cannot be opened gives an empty list, and a
    // failed step keeps the names read so far.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as not a folder.
        if (!it->is_directory(typeError)) {
            continue;
        }
        std::u16string name = FromPath(it->path().filename());
        if (!name.empty() && name.front() != u'.') {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

}  // namespace vocatra
