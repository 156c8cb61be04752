/*
 * Creates the LED, About and simple-mode dialogs together on the first request and hands out the
 * LED and About ones. ShowLedDialog reads the skin's LED layout on every opening before applying
 * the language and showing the dialog modally.
 */
#include "qt/SecondaryDialogs.h"

#include "qt/TrayIcon.h"

namespace vocatra {

SecondaryDialogs::SecondaryDialogs(const SkinnedWindow& window, QWidget& parent)
    : window_(window), parent_(&parent) {}

void SecondaryDialogs::MakeDialogs() {
    // The three dialogs are made together, so checking led_ alone tells whether they exist.
    if (!led_) {
        led_ = new TLEDForm(parent_);
        about_ = new TAboutForm(window_, parent_);
        simple_ = new TSimpleForm(parent_);
    }
}

TLEDForm& SecondaryDialogs::Led() {
    MakeDialogs();
    return *led_;
}

TAboutForm& SecondaryDialogs::About() {
    MakeDialogs();
    return *about_;
}

void SecondaryDialogs::ShowLedDialog() {
    const Result<LedSkinLayout> layout =
        ReadLedSkinLayout(window_.PictureSource().PathOf(kSkinSettingFileName));
    if (!layout) {
        ShowErrorBox(parent_ ? parent_->windowTitle() : QString(), layout.error());
        return;
    }
    Led().ApplySkinLayout(*layout);
    led_->ApplyLanguage(window_.Language());
    led_->exec();
}

}  // namespace vocatra
