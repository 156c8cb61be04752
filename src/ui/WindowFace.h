#pragma once

#include <cstdint>
#include <string_view>

#include "common/Result.h"
#include "ui/FormModel.h"
#include "ui/SkinTable.h"
#include "ui/WindowState.h"

namespace vocatra {

// What the features and the pointer handling change on the skinned window.
class WindowFace {
  public:
    virtual ~WindowFace() = default;

    virtual FormModel& Form() = 0;
    virtual const SkinTable& Skin() const = 0;
    virtual WindowState& MutableState() = 0;

    // Shows a skin entry on a picture control, its place included; with `onlyWithFile` an
    // entry that names no picture leaves the control as it is (pressed pictures are optional).
    virtual Status ShowPicture(std::string_view control, std::u16string_view key,
                               bool onlyWithFile = false) = 0;
    // Shows a picture of the skin's "3D" mode folder, which has no resolution sets.
    virtual Status ShowModePicture(std::string_view control, std::u16string_view key) = 0;
    // Gives a label the pressed (on) or released (off) colour of a language entry.
    virtual void ShowLabelColour(std::string_view label, std::u16string_view key, bool down) = 0;
    // The caption of a language entry.
    virtual std::u16string LanguageText(std::u16string_view key) const = 0;
    virtual void SetCaption(std::string_view label, std::u16string_view text) = 0;
    // Shows the controls of a page and hides the others.
    virtual void ShowPage(std::int32_t page) = 0;
};

}  // namespace vocatra
