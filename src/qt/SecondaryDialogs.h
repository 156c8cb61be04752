#pragma once

#include <QPointer>
#include <QWidget>

#include "app/SkinnedWindow.h"
#include "qt/AboutDialog.h"
#include "qt/LedDialog.h"
#include "qt/SimpleModeDialog.h"

namespace vocatra {

// The dialogs beside the main window: the LED dialog, laid out by the current skin each time
// it opens, the About dialog and the simple-mode dialog, which is made but never shown. They
// are made hidden, as the window's children, when one of them is first asked for (not at
// start-up, where they would delay the window's first frame) and reused for the program's
// lifetime.
class SecondaryDialogs {
  public:
    // `parent` is the main window: the dialogs stand over it and its title captions the error
    // boxes.
    SecondaryDialogs(const SkinnedWindow& window, QWidget& parent);

    // Reads the skin's "LED" section and shows the dialog modally; a section that cannot be
    // read is shown in the error box and the dialog stays closed.
    void ShowLedDialog();
    bool LedDialogShown() const { return led_ && led_->Choices().Shown; }
    void ShowAbout() { About().ShowAbout(); }

    TLEDForm& Led();
    TAboutForm& About();

  private:
    void MakeDialogs();

    const SkinnedWindow& window_;
    QPointer<QWidget> parent_;
    QPointer<TLEDForm> led_;
    QPointer<TAboutForm> about_;
    QPointer<TSimpleForm> simple_;
};

}  // namespace vocatra
