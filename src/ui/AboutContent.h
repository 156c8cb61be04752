#pragma once

#include <cstdint>
#include <string>

#include "common/Result.h"
#include "ui/Control.h"
#include "ui/LanguageApply.h"
#include "ui/LanguageTable.h"
#include "ui/SkinApply.h"
#include "ui/SkinTable.h"

namespace vocatra {

// What the About dialog shows: its caption (the About button's text), the text, the skin's
// logo and the web address. It is composed afresh from the language pack and the skin each
// time the dialog opens, so a language or skin switch shows at the next opening.
struct AboutContent {
    static constexpr std::int32_t kClientWidth = 479;
    static constexpr std::int32_t kClientHeight = 89;

    std::u16string Caption;
    Control Text;  // AboutLabel
    Control Logo;  // LOGOVXImage
    Control Web;   // WebLabel
};

// The dialog's design with the pack's texts and the skin's logo applied. A logo that cannot
// be loaded is an error.
Result<AboutContent> ComposeAbout(const LanguageTable& language, const SkinTable& skin,
                                  const SkinSource& source, const LabelMetrics& metrics);

}  // namespace vocatra
