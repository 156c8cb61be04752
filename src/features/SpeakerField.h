#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "device/DriverChannel.h"
#include "device/SpeakerVector.h"
#include "profiles/SoundSettings.h"
#include "ui/WindowFace.h"

namespace vocatra {

// The eight speaker icons in the order of their Tags 39 to 46: L, R, C, SUB, LS, RS, LB, RB.
inline constexpr std::array<std::string_view, 8> kSpeakerIcons = {
    "VirtualLImage",  "VirtualRImage",  "VirtualCImage",  "VirtualSUBImage",
    "VirtualLSImage", "VirtualRSImage", "VirtualLBImage", "VirtualRBImage"};
inline constexpr std::int32_t kFirstSpeakerTag = 39;

// The angle the field turns by in one step, from the field's own value of pi.
inline constexpr double kAngleStep = 3.14159 / 180;

// One speaker's place around the listener: the angle counter-clockwise from the listener's
// right with y pointing up (radians, 0 to 2 pi), and the distance in pixels.
struct SpeakerPlace {
    float Angle = 0;
    double Distance = 0;
};
using SpeakerState = std::array<SpeakerPlace, 8>;

// The virtual 7.1 speaker field: the icons' places become a gain and an angle each for the
// driver extension; the icons are dragged, turned, narrowed, widened and reset, and the field
// is switched on and off.
class SpeakerField {
  public:
    struct Parts {
        DriverChannel& Driver;
        SoundSettings& Settings;
        WindowFace& Face;
        const bool& DeviceActive;
        bool OldLayout = false;  // [Version] OldVersion: the old layout's icon nudge
        // Places the icons from the user's defaults when there are any (true); false leaves
        // the reset to its own places, an error ends it.
        std::function<Result<bool>()> PlaceFromDefaults;
        // Runs or stops the 20 ms motion timer.
        std::function<void(bool)> RunMotionTimer;
    };

    explicit SpeakerField(Parts parts) : p_(std::move(parts)) {}

    // The gains and angles of the icons' places; `state` takes each icon's place.
    SpeakerVector ComputeSpeakerVector(SpeakerState& state);
    SpeakerVector ComputeSpeakerVector() { return ComputeSpeakerVector(state_); }
    void SendSpeakerVector(const SpeakerVector& vector);
    // Sends the icons' places as they stand, leaving a running motion's angles alone.
    void SendCurrentVector();
    // Puts a picture at an angle and distance from the centre, then steps the angle by
    // `step` angle steps.
    void PlaceSpeaker(std::string_view picture, float& angle, double distance, int step);

    void MoveSpeaker(std::int32_t tag, std::int32_t left, std::int32_t top);
    // A place read from a file, held within the field's picture: the window's own turning and
    // widening take the icons up to its edges (farther than a drag may), never beyond.
    SpeakerPosition HeldInField(std::size_t icon, SpeakerPosition place) const;
    void ToggleVirtualEnable();
    void ToggleRotation(bool clockwise);
    void ToggleSpread(bool narrow);
    Status VirtualReset();
    // The 20 ms tick: moves the field while a motion is switched on and the chip is active.
    void Tick();
    // After a skin switch: the icons onto the new field, their angles kept and their
    // distances scaled to its radius.
    void FollowSkin();

    bool Moving() const;
    SpeakerState& State() { return state_; }

  private:
    void ToggleMotion(std::int32_t tag);
    std::int32_t CentreX() const;
    std::int32_t CentreY() const;

    Parts p_;
    SpeakerState state_{};
};

}  // namespace vocatra
