#pragma once

#include <cstdint>

#include "features/ChipCommands.h"
#include "platform/CaptureSource.h"
#include "platform/ListenSwitch.h"
#include "platform/MicEndpoint.h"
#include "ui/WindowFace.h"

namespace vocatra {

// The Mic page: Mic Boost, Mic Mute and the gain slider with its value are the settings of
// the chip's recording device in the sound server, read when the chip comes and after a skin
// switch, written at each press or slider move (the gain read back at once, so the slider
// settles where the device says); the level bar follows the recording while the page shows.
// The device answers later: its replies are applied when they arrive, and a request it cannot
// serve leaves the page as it was, the pressed picture flipped.
class Microphone {
  public:
    struct Parts {
        WindowFace& Face;
        MicEndpoint& Endpoint;
        CaptureSource& Capture;
        ListenSwitch& Listen;
        const ChipTarget& Chip;
        // Set while the device's state is known to have been read since the chip came.
        bool& MicStateKnown;
    };

    explicit Microphone(Parts parts) : p_(parts) {}

    // The first read when the chip is there, around a short recording. True when the state is
    // known already (the device answered at once).
    bool ReadMicStateOfChip();
    // Gain, then boost, then mute; a failed switch read stops the switches.
    void ReadMicState();
    void ToggleMicBoost();
    void ToggleMicMute();
    // The gain from the slider's place: written, then read back.
    void SetMicGainFromSlider();
    // Level meter recording; opening an open one or closing a closed one does nothing.
    void OpenCapture();
    void CloseCapture();
    bool CaptureOpen() const { return captureOpen_; }
    void ListenToDeviceCheckBoxClick(bool ticked);

    // Applies the replies and recorded blocks that have arrived.
    void OnSoundServerEvents();

  private:
    UsbIds Chip() const { return {p_.Chip.VendorId(), p_.Chip.ProductId()}; }
    void Send(MicOperation operation, std::int32_t value = 0);
    void Apply(const MicReply& reply);
    void ShowGain(std::int32_t percent);
    void ShowLevel(std::string_view block);

    Parts p_;
    bool captureOpen_ = false;
};

}  // namespace vocatra
