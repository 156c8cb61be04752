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

// What the About dialog shows: its caption (the About button's text), the text, the program's
// version, the skin's logo, the web address and its close button's text. It is composed afresh
// from the language pack and the skin each time the dialog opens, so a language or skin switch
// shows at the next opening.
struct AboutContent {
    static constexpr std::int32_t kClientWidth = 479;
    static constexpr std::int32_t kClientHeight = 140;
    // The close button, at the bottom right.
    static constexpr std::int32_t kCloseWidth = 100;
    static constexpr std::int32_t kCloseHeight = 28;
    static constexpr std::int32_t kCloseMargin = 12;

    std::u16string Caption;
    Control Text;     // AboutLabel
    Control Version;  // VersionLabel
    Control Logo;     // LOGOVXImage
    Control Web;      // WebLabel, hidden when the pack gives no address
    std::u16string CloseText;
};

// The dialog's design with the pack's texts, the version and the skin's logo applied. A logo
// that cannot be loaded is an error.
Result<AboutContent> ComposeAbout(const LanguageTable& language, const SkinTable& skin,
                                  const SkinSource& source, const LabelMetrics& metrics,
                                  std::u16string_view version);

}  // namespace vocatra
