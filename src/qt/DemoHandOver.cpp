/*
 * Ties the chip watch to the offer panel: events on the watch's wakeup descriptor show the offer
 * or, once no chip is present, hide it; a start request brings the window forward and offers only
 * when a chip is there. An accepted offer is logged and passed on as switchAccepted.
 */
#include "qt/DemoHandOver.h"

#include "common/Diagnostics.h"
#include "qt/MainWindow.h"
#include "qt/WakeNotifier.h"

namespace vocatra {

DemoHandOver::DemoHandOver(std::unique_ptr<RealChipWatch> watch, MainWindow& window)
    : watch_(std::move(watch)), window_(window), offer_(window) {
    connect(&offer_, &DemoSwitchOffer::accepted, this, [this] {
        Diagnostic(u"DemoSwitchAccepted");
        emit switchAccepted();
    });
    events_ = WakeNotifier(watch_->Wakeup(), *this, [this] {
        if (watch_->OnDeviceEvents()) {
            Offer();
        } else if (!watch_->Present()) {
            offer_.hide();  // the chip went again: nothing to switch to
        }
    });
}

SingleInstance::Answer DemoHandOver::AnswerStart() {
    window_.RestoreFromTray();
    if (!watch_->ChipPresent()) {
        return SingleInstance::Answer::DemoWithoutChip;
    }
    Offer();
    return SingleInstance::Answer::DemoOffersSwitch;
}

void DemoHandOver::Offer() {
    Diagnostic(u"DemoOffersSwitch");
    offer_.Show();
    emit offered(offer_.Text());
}

}  // namespace vocatra
