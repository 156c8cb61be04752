/*
 * Picks once which microphone the forwarding parts use: the sound server's source with the chip's
 * IDs if found within 300 ms, else the virtual one.
 */
#include "qt/DemoMicrophone.h"

#include <chrono>

namespace vocatra {

DemoMicrophone::DemoMicrophone(UsbIds chip) : chip_(chip) {
    virtual_.Device = chip;
    virtual_.GainPercent = 75;
}

const DemoMicrophone::Parts& DemoMicrophone::Chosen() {
    if (!chosen_) {
        if (server_.HasSourceOf(chip_, std::chrono::milliseconds(300))) {
            chosen_ = Parts{&server_.Endpoint, &server_.Capture, &server_.Listen};
        } else {
            chosen_ = Parts{&virtual_, &virtual_, &virtual_};
        }
    }
    return *chosen_;
}

}  // namespace vocatra
