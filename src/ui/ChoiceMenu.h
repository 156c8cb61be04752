#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vocatra {

// A submenu of choices (languages, skins) with one ticked item.
struct ChoiceMenu {
    struct Item {
        std::u16string Caption;
        bool Checked = false;
    };
    std::vector<Item> Items;

    // Ticks the item whose caption equals the name exactly, else the first one.
    void TickByCaption(std::u16string_view name);
    void TickOnly(std::size_t index);
};

// The direct sub-folders of a folder, hidden ones left out, sorted by name without regard to
// case. A missing folder has none.
std::vector<std::u16string> ListSubFolders(const std::filesystem::path& folder);

}  // namespace vocatra
