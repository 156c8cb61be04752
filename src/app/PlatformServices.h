#pragma once

#include "platform/CaptureSource.h"
#include "platform/ChannelTransport.h"
#include "platform/ChannelWatch.h"
#include "platform/DesCipher.h"
#include "platform/DeviceMonitor.h"
#include "platform/DeviceTree.h"
#include "platform/HidBus.h"
#include "platform/ListenSwitch.h"
#include "platform/MicEndpoint.h"
#include "platform/PictureLoader.h"
#include "platform/Sleeper.h"
#include "platform/TextMeasurer.h"
#include "platform/TonePlayer.h"

namespace vocatra {

// The operating-system services the main window reaches the world through: the real ones on
// Linux, or the in-memory ones of the demo and the tests.
struct PlatformServices {
    HidBus& Hid;
    DeviceTree& Tree;
    DeviceMonitor& Monitor;
    ChannelTransport& Channel;
    ChannelWatch& ChannelEvents;
    DesCipher& Cipher;
    Sleeper& Sleep;
    PictureLoader& Pictures;
    const TextMeasurer& Text;
    TonePlayer& Tone;
    MicEndpoint& Mic;
    CaptureSource& Capture;
    ListenSwitch& Listen;
};

}  // namespace vocatra
