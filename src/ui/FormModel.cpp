/*
 * Holds one window's controls with an index from name to position, built once in the constructor.
 * Lookups by name go through the index, while lookups by tag and by point scan the vector from its
 * end, so the last created, topmost control wins.
 */
#include "ui/FormModel.h"

#include <cstdio>
#include <cstdlib>

namespace vocatra {

FormModel::FormModel(std::int32_t width, std::int32_t height, std::vector<Control> controls)
    : width_(width), height_(height), controls_(std::move(controls)) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        // emplace keeps the first entry for a repeated name, so Find and Get return the earliest
        // control of that name.
        byName_.emplace(controls_[i].Name, i);
    }
}

void FormModel::SetClientSize(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
}

Control* FormModel::Find(std::string_view name) {
    const auto found = byName_.find(name);
    return found != byName_.end() ? &controls_[found->second] : nullptr;
}

const Control* FormModel::Find(std::string_view name) const {
    // The non-const Find changes nothing, so casting away const here only reuses its lookup.
    return const_cast<FormModel*>(this)->Find(name);
}

Control& FormModel::Get(std::string_view name) {
    Control* control = Find(name);
    if (control == nullptr) {
        std::fprintf(stderr, "The window has no control named %.*s\n",
                     static_cast<int>(name.size()), name.data());
        std::abort();
    }
    return *control;
}

const Control& FormModel::Get(std::string_view name) const {
    return const_cast<FormModel*>(this)->Get(name);
}

Control* FormModel::FindLastByTag(ControlKind kind, std::int32_t tag) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if (it->Kind == kind && it->Tag == tag) {
            return &*it;
        }
    }
    return nullptr;
}

Control* FormModel::FindImageByTag(std::int32_t tag) {
    return FindLastByTag(ControlKind::Picture, tag);
}

Control* FormModel::FindLabelByTag(std::int32_t tag) {
    return FindLastByTag(ControlKind::Label, tag);
}

Control* FormModel::ControlAt(std::int32_t x, std::int32_t y) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        // Check boxes are child windows of their own and are never returned, even where they cover
        // a painted control.
        if (it->Visible && !it->IsWindowed() && it->Contains(x, y)) {
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace vocatra
