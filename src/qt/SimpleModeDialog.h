#pragma once

#include <QDialog>

namespace vocatra {

// The simple-mode dialog: a disabled mode selector and the program's version in its caption.
// It is created with the other dialogs and never shown; what its modes would select is open.
class TSimpleForm final : public QDialog {
  public:
    explicit TSimpleForm(QWidget* parent = nullptr);
};

}  // namespace vocatra
