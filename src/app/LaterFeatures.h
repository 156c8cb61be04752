#pragma once

#include <cstdint>

namespace vocatra {

// Owners of features that the main window calls but that the program does not have yet: the
// microphone and its level meter. The main window holds each through this seam, as none until
// it is built; a call to a missing owner does nothing.
class MicrophoneOwner {
  public:
    virtual ~MicrophoneOwner() = default;
    virtual bool ReadMicStateOfChip(std::uint16_t vendorId, std::uint16_t productId) = 0;
    virtual void OpenCapture() = 0;
    virtual void CloseCapture() = 0;
    virtual void ToggleMicBoost() = 0;
    virtual void ToggleMicMute() = 0;
    virtual void SetMicGainFromSlider() = 0;
};

struct LaterFeatures {
    MicrophoneOwner* Microphone = nullptr;
};

}  // namespace vocatra
