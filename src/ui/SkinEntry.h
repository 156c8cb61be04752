#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vocatra {

// Page numbers of skin and language entries; 0 shows the control on every page.
enum Page : std::int32_t {
    kEveryPage = 0,
    kEqPage = 1,
    kEffectPage = 2,
    kMicPage = 3,
    kVirtualPage = 4,
    k3dPage = 5,
};

// The top-left corner of the page area, which old-layout packs count their page coordinates
// from.
inline constexpr std::int32_t kOldLayoutLeft = 392;
inline constexpr std::int32_t kOldLayoutTop = 104;

// One picture entry of a skin: file, place, size and page; each value only when given.
struct SkinImageEntry {
    std::u16string FileName;  // relative to the skin folder; empty: no picture
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::int32_t Page = kEveryPage;
    bool HasLeft = false;
    bool HasTop = false;
    bool HasWidth = false;
    bool HasHeight = false;
};

// Reads "file,left,top,width,height,page": empty items leave a value not given, numbers are
// read leniently, a missing page is the key's default page. Old-layout packs have the
// coordinates of page keys (default page not 0) counted from the page area.
SkinImageEntry ParseSkinEntry(std::u16string_view value, std::int32_t defaultPage, bool oldLayout);

// Counts the given coordinates of an old-layout entry from the page area when its key belongs
// to a page.
void ShiftOldLayout(bool oldLayout, std::int32_t defaultPage, bool hasLeft, std::int32_t& left,
                    bool hasTop, std::int32_t& top);

// A file name that names no picture: empty, or the text a broken pack writer leaves behind.
bool NamesNoPicture(std::u16string_view text);

}  // namespace vocatra
