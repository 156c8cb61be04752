#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

#include "app/RealChipWatch.h"
#include "qt/DemoSwitchOffer.h"
#include "qt/SingleInstance.h"

namespace vocatra {

class MainWindow;

// The demo gives way to a real chip: when one is plugged in, or when a start for the chip
// finds the demo running while one is, the window offers to switch to it; accepting ends the
// demo so that the program starts again for the chip.
class DemoHandOver final : public QObject {
    Q_OBJECT
  public:
    DemoHandOver(std::unique_ptr<RealChipWatch> watch, MainWindow& window);

    // A start for the chip asked: the window comes forward, with the offer when there is a
    // chip to switch to.
    SingleInstance::Answer AnswerStart();

  signals:
    // The offer is shown; `text` says why, for the user of a hidden window.
    void offered(const QString& text);
    void switchAccepted();

  private:
    void Offer();

    std::unique_ptr<RealChipWatch> watch_;
    MainWindow& window_;
    DemoSwitchOffer offer_;
    std::unique_ptr<QSocketNotifier> events_;
};

}  // namespace vocatra
