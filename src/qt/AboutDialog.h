#pragma once

#include <QDialog>

#include "app/SkinnedWindow.h"

class QLabel;
class QPushButton;

namespace vocatra {

// The About dialog: the language pack's caption, text and web address, the program's version
// and the skin's logo, taken afresh each time it opens. A click on the web address opens it in
// the browser; its close button or Escape closes it.
class TAboutForm final : public QDialog {
  public:
    // `parent` is the main window, over which the dialog is centred.
    TAboutForm(const SkinnedWindow& window, QWidget* parent);

    // Takes the texts and the logo of the current packs, then shows the dialog modally. A logo
    // that cannot be loaded is shown in the error box instead.
    void ShowAbout();
    // Takes the texts and the logo of the current packs.
    Status Compose();

  private:
    const SkinnedWindow& window_;
    QLabel* text_;
    QLabel* version_;
    QLabel* logo_;
    QLabel* web_;
    QPushButton* close_;
};

}  // namespace vocatra
