#pragma once

#include <string>

#include "common/Result.h"
#include "platform/PictureLoader.h"
#include "ui/FormModel.h"
#include "ui/SkinTable.h"
#include "ui/WindowState.h"

namespace vocatra {

// Where a skin's pictures are found and how they are decoded.
struct SkinSource {
    std::u16string Folder;  // the skin folder, ending with a separator
    PictureLoader& Loader;

    std::filesystem::path PathOf(std::u16string_view fileName) const;
    Result<PicturePtr> LoadPicture(std::u16string_view fileName) const;
};

// Shows an entry on a picture control: its picture (or hides the control when the entry
// names none), its place, and its size, or the picture's natural size when the entry gives
// none. A picture that cannot be loaded is an error and leaves the control as it was.
Status ApplySkinEntry(const SkinImageEntry& entry, Control& control, const SkinSource& source);

// Shows the entry that matches the state on every picture control of the main window, in
// the order of the key table, and stops at the first picture that cannot be loaded. The level
// bar starts empty.
Status ApplySkin(SkinTable& table, FormModel& form, const WindowState& state,
                 const SkinSource& source);

// The separators of a text tab row are shown or hidden as the skin says.
void ShowTabSeparators(FormModel& form, bool visible);

}  // namespace vocatra
