#pragma once

#include "device/DeviceState.h"
#include "profiles/SoundSettings.h"

namespace vocatra {

// The four run-time switches of the speaker field.
struct SpeakerSwitches {
    bool RotateCw = false;
    bool RotateCcw = false;
    bool SpreadNarrow = false;
    bool SpreadEnlarge = false;
};

// What the skinned window shows of the program's state: the settings, the speaker-field
// switches and the device. The owners of these values pass them in as they are.
struct WindowState {
    SoundSettings Settings;
    SpeakerSwitches Speakers;
    bool TestToneRunning = false;  // the Bee box is ticked: the bee is shown on its page
    DeviceState Device = DeviceState::Absent;
    bool DeviceActive = false;
};

}  // namespace vocatra
