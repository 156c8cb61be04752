/*
 * Picks a screen's resolution sub-folder by pixel area and lists a folder's packs without the
 * resolution sub-folders.
 */
#include "ui/ResolutionFolder.h"

#include <algorithm>

#include "ui/ChoiceMenu.h"

namespace vocatra {

std::u16string ResolutionFolderFor(std::int64_t screenWidth, std::int64_t screenHeight) {
    const std::int64_t area = screenWidth * screenHeight;
    // Only the area counts, not each side. For example, 1600 x 900 = 1,440,000 is above 1366 x 768
    // = 1,049,088 but not above 1920 x 1080, so it gives "1366x768/".
    if (area > 1920 * 1080) {
        return u"1920x1080/";
    }
    if (area > 1366 * 768) {
        return u"1366x768/";
    }
    if (area > 960 * 540) {
        return u"960x540/";
    }
    return u"";
}

}  // namespace vocatra

namespace vocatra {

std::vector<std::u16string> PacksIn(const std::filesystem::path& folder) {
    std::vector<std::u16string> packs = ListSubFolders(folder);
    std::erase_if(packs, [](const std::u16string& name) {
        return name == u"1920x1080" || name == u"1366x768" || name == u"960x540";
    });
    return packs;
}

}  // namespace vocatra
