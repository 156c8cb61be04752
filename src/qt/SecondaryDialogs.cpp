#include "qt/SecondaryDialogs.h"

#include "qt/TrayIcon.h"

namespace vocatra {

SecondaryDialogs::SecondaryDialogs(const SkinnedWindow& window, QWidget& parent)
    : window_(window),
      parent_(&parent),
      led_(new TLEDForm(&parent)),
      about_(new VocatraAboutForm(window, &parent)),
      simple_(new TSimpleForm(&parent)) {}

void SecondaryDialogs::ShowLedDialog() {
    const Result<LedSkinLayout> layout =
        ReadLedSkinLayout(window_.PictureSource().PathOf(kSkinSettingFileName));
    if (!layout) {
        ShowErrorBox(parent_ ? parent_->windowTitle() : QString(), layout.error());
        return;
    }
    led_->ApplySkinLayout(*layout);
    led_->exec();
}

}  // namespace vocatra
