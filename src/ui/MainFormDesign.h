#pragma once

#include "ui/FormModel.h"

namespace vocatra {

// The main window as designed: every control in drawing order with its Tag, drawing flags,
// design font, colour and caption, before any skin or language pack is applied.
FormModel BuildMainForm();

inline constexpr std::int32_t kMainFormDesignWidth = 819;
inline constexpr std::int32_t kMainFormDesignHeight = 513;

}  // namespace vocatra
