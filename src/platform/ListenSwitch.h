#pragma once

#include "platform/UsbIds.h"

namespace vocatra {

// Plays what the chip's recording devices hear through the default playback device, or stops
// doing so. The switch happens in the background; a failure leaves things as they were.
class ListenSwitch {
  public:
    virtual ~ListenSwitch() = default;
    virtual void SetListening(UsbIds chip, bool on) = 0;
};

}  // namespace vocatra
