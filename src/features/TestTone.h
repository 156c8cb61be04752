#pragma once

#include <filesystem>
#include <functional>

#include "features/ChipCommands.h"
#include "features/SpeakerField.h"
#include "platform/TonePlayer.h"

namespace vocatra {

// The test of the speaker field: while the Bee box is ticked a buzzing sound plays in a loop,
// a bee circles the listener clockwise with every speaker icon gathered on it, and the field
// follows it to the driver extension every 10 ms. Unticking puts the speakers back.
class TestTone {
  public:
    struct Parts {
        SpeakerField& Field;
        WindowFace& Face;
        TonePlayer& Player;
        std::filesystem::path Sound;  // "bee.wav" in the program folder
        const bool& DeviceActive;
        // The sound plays on this chip's devices.
        const ChipTarget& Chip;
        // Runs or stops the 10 ms bee timer.
        std::function<void(bool)> RunBeeTimer;
    };

    explicit TestTone(Parts parts) : p_(std::move(parts)) {}

    void BeeCheckBoxClick(bool ticked);
    // The 10 ms tick while the box is ticked.
    void Tick();
    bool Running() const { return running_; }
    void ClosePlayer();
    // After a skin switch: the bee onto the new field, its distance scaled like the speakers'.
    void FollowSkin();

  private:
    Parts p_;
    bool running_ = false;
    float beeAngle_ = 0;
    double beeDistance_ = 0;
    SpeakerState saved_{};
};

}  // namespace vocatra
