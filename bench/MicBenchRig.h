#pragma once

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "features/Microphone.h"
#include "platform/linux/PulseMicrophone.h"
#include "support/DesignFace.h"
#include "support/FixedChipTarget.h"
#include "support/PulseDaemon.h"
#include "support/TempFolder.h"

namespace vocatra::bench {

// The Mic page's logic on the design's window against a PulseAudio daemon of its own with a
// recording device of the chip, as the tests have it; the user-interface thread is the
// caller's, which runs the events with Pump.
class MicBenchRig {
  public:
    MicBenchRig() {
        if (!daemon_.Ready()) {
            std::fprintf(stderr, "%s\n", daemon_.Problem().c_str());
            std::exit(1);
        }
        daemon_.Pactl({"load-module", "module-remap-source", "source_name=chipmic",
                       "master=null.monitor",
                       "source_properties='device.vendor.id=d5f2 device.product.id=9001'"});
        face_.MutableSkin().MicSliderTop = 100;
        face_.MutableSkin().MicSliderTravel = 100;
        face_.MutableSkin().MicProgressLength = 200;
        if (!sound_->HasSourceOf({0xD5F2, 0x9001}, std::chrono::seconds(5))) {
            std::fputs("the test daemon has no recording device of the chip\n", stderr);
            std::exit(1);
        }
    }

    // Waits for the sound server's events at most `time` and applies them; false when none
    // came.
    bool Pump(std::chrono::milliseconds time) {
        pollfd wake{sound_->Server.Descriptor(), POLLIN, 0};
        if (::poll(&wake, 1, static_cast<int>(time.count())) <= 0) {
            return false;
        }
        mic_.OnSoundServerEvents();
        return true;
    }

    test::DesignFace& Face() { return face_; }
    Microphone& Mic() { return mic_; }
    PulseMicrophone& Sound() { return *sound_; }
    test::PulseDaemon& Daemon() { return daemon_; }

  private:
    test::TempFolder folder_;
    test::PulseDaemon daemon_{folder_.path()};
    std::unique_ptr<PulseMicrophone> sound_ = std::make_unique<PulseMicrophone>();
    test::DesignFace face_;
    test::FixedChipTarget target_;
    bool known_ = false;
    // No press on Mic Boost here: nothing to warn of.
    Microphone mic_{{face_, sound_->Endpoint, sound_->Capture, sound_->Listen, target_, known_,
                     [](std::u16string_view) {}}};
};

}  // namespace vocatra::bench
