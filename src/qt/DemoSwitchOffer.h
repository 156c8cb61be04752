#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace vocatra {

class MainWindow;

// The demo's line in its window when a real chip is plugged in: what happened, and the choice
// between switching to the chip and staying in the demo. Its texts come from the language
// pack shown.
class DemoSwitchOffer final : public QFrame {
    Q_OBJECT
  public:
    explicit DemoSwitchOffer(MainWindow& window);

    // Shown over the foot of the window's left panel, in the current language.
    void Show();
    // The line's text, also for a notification while the window is hidden.
    QString Text() const;

  signals:
    void accepted();

  private:
    QString LanguageText(std::u16string_view key) const;

    MainWindow& window_;
    QLabel text_;
    QPushButton switch_;
    QPushButton stay_;
};

}  // namespace vocatra
