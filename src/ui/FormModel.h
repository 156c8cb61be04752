#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/Control.h"

namespace vocatra {

// The controls of one window in z-order, the first at the bottom. Controls are created once
// from the window's design and never added or removed, so pointers to them stay valid.
class FormModel {
  public:
    FormModel(std::int32_t width, std::int32_t height, std::vector<Control> controls);
    FormModel(const FormModel&) = delete;
    FormModel& operator=(const FormModel&) = delete;
    FormModel(FormModel&&) = default;
    FormModel& operator=(FormModel&&) = default;

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    void SetClientSize(std::int32_t width, std::int32_t height);

    const std::vector<Control>& Controls() const { return controls_; }
    std::vector<Control>& MutableControls() { return controls_; }

    // The control of that name; the design names every control that the window's code uses,
    // so a missing name is a programming error and ends the program.
    Control& Get(std::string_view name);
    const Control& Get(std::string_view name) const;
    Control* Find(std::string_view name);
    const Control* Find(std::string_view name) const;

    // The last created picture, respectively label, with that Tag, or none.
    Control* FindImageByTag(std::int32_t tag);
    Control* FindLabelByTag(std::int32_t tag);

    // The topmost control at a point in client coordinates that is not a child window;
    // hidden controls are skipped, disabled ones are found.
    Control* ControlAt(std::int32_t x, std::int32_t y);

  private:
    Control* FindLastByTag(ControlKind kind, std::int32_t tag);

    std::int32_t width_;
    std::int32_t height_;
    std::vector<Control> controls_;
    // Where each name stands first; the names are the controls' own, which stay in place.
    std::unordered_map<std::string_view, std::size_t> byName_;
};

}  // namespace vocatra
