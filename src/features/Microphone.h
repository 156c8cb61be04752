#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "features/ChipCommands.h"
#include "platform/CaptureSource.h"
#include "platform/ListenSwitch.h"
#include "platform/MicEndpoint.h"
#include "ui/WindowFace.h"

namespace vocatra {

// The Mic page: Mic Boost, Mic Mute and the gain slider with its value are the settings of
// the chip's recording device in the sound server, read when the chip comes, after a skin
// switch and whenever the page is shown, written at each press or slider move (the gain read
// back at once, so the slider settles where the device says). While the page shows, the level
// bar follows the recording; while it shows or the watch is kept, what others change on the
// device (another program, a mute key) shows as it happens. The device answers later: its replies
// are applied when they arrive, and a request it cannot serve leaves the page as it was, the
// pressed picture flipped. A device without automatic gain control keeps Mic Boost off, and a press
// on it says why.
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
        // A warning box with this text.
        std::function<void(std::u16string_view)> Warn;
    };

    explicit Microphone(Parts parts) : p_(parts) {}

    // The first read when the chip is there, around a short recording. True when the state is
    // known already (the device answered at once).
    bool ReadMicStateOfChip();
    // Gain, boost and mute, each on its own: one the device cannot read leaves the others.
    void ReadMicState();
    // The page shows: its recording runs, the device is watched and its state read afresh.
    void EnterPage();
    void LeavePage();
    // While kept, the device is watched whether the page shows or not: others follow the state
    // from outside the window.
    void KeepWatched(bool kept);
    void ToggleMicBoost();
    void ToggleMicMute();
    // The gain from the slider's place: written, then read back.
    void SetMicGainFromSlider();
    // A skin applied afresh puts the slider at its design place: back where the shown gain is.
    void FollowSkin();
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
    void WarnNoBoost();
    // Watches the chip now served while the page shows or the watch is kept.
    void FollowWatch();

    Parts p_;
    bool captureOpen_ = false;
    bool watching_ = false;
    UsbIds watched_;
    bool pageShown_ = false;
    bool kept_ = false;
    // False once the device said it has no automatic gain control, until a read finds one.
    bool boostOffered_ = true;
    // A write found no gain control: said once the replies that came with it are applied.
    bool warnNoBoost_ = false;
};

}  // namespace vocatra
