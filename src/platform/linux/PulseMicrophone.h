#pragma once

#include "platform/UsbIds.h"
#include "platform/linux/PulseCapture.h"
#include "platform/linux/PulseListenSwitch.h"
#include "platform/linux/PulseMicEndpoint.h"
#include "platform/linux/PulseSoundServer.h"

namespace vocatra {

// The chip's microphone on the sound server: its settings, the level meter's recording and
// listen-to-device, over one connection. Listening ends before the connection does.
struct PulseMicrophone {
    PulseSoundServer Server;
    PulseMicEndpoint Endpoint{Server};
    PulseCapture Capture{Server};
    PulseListenSwitch Listen{Server};

    // Whether the server has a recording device of these IDs now; false when it does not
    // answer within `time`.
    bool HasSourceOf(UsbIds chip, std::chrono::milliseconds time);
};

}  // namespace vocatra
