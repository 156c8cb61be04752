/*
 * Places the speaker icons around a listener at the skin's centre and turns their places into the
 * vector sent to the driver. state_ holds each icon's angle and distance. ComputeSpeakerVector
 * measures these from the icons' pixel places, while PlaceSpeaker goes the other way. Drags and
 * resets measure into state_; the timed rotation and spread change state_ first and then draw the
 * icons from it. Sends made while a motion runs, or from a toggle, measure into a copy so that
 * state_ keeps its own values. At most one of the four motions is on at once, and RunMotionTimer
 * is told whether any is.
 */
#include "features/SpeakerField.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/TwoStateControls.h"

namespace vocatra {
namespace {

// The field's own values of pi and two pi, which the driver extension's angles are made with.
constexpr double kPi = 3.14159;
constexpr double kTwoPi = 6.28318;
// The reset ring's radius is half the skin's radius times this factor.
constexpr double kResetFactor = 1.6;
// Spread limits in pixels of distance: narrowing stops below 10, and enlarging stops at 111 or
// beyond.
constexpr double kNarrowestDistance = 10;
constexpr double kWidestDistance = 111;
constexpr std::int32_t kEnableTag = 47;
constexpr std::int32_t kClockwiseTag = 49;
constexpr std::int32_t kCounterclockwiseTag = 50;
constexpr std::int32_t kNarrowTag = 52;
constexpr std::int32_t kEnlargeTag = 53;
// How close a dragged icon may come to the field picture's edges.
constexpr std::int32_t kMarginPixels = 10;

// Toward zero; a place beyond the integers (a skin's huge radius) stops at their ends.
std::int32_t Truncated(double value) {
    // For example, 12.9 gives 12 and -12.9 gives -12.
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// In floating point, so that no place, however far out, overflows the differences.
float AngleOf(double x, double y, double cx, double cy) {
    // Screen y grows downward, so the angle is measured counterclockwise from the right with y
    // flipped, and it lands between 0 and about two pi. A point straight above the centre gives
    // pi/2. A point 10 right and 10 below gives 2pi - atan2(10, 10), about 5.50.
    double angle;
    if (y > cy && x < cx) {
        angle = std::atan2(y - cy, cx - x) + kPi;
    } else if (y > cy) {
        angle = kTwoPi - std::atan2(y - cy, x - cx);
    } else if (x < cx) {
        angle = kPi - std::atan2(cy - y, cx - x);
    } else {
        angle = std::atan2(cy - y, x - cx);
    }
    return static_cast<float>(angle);
}

}  // namespace

// Both centre coordinates are read from the skin at each call.
std::int32_t SpeakerField::CentreX() const {
    return p_.Face.Skin().VirtualCenterX;
}

std::int32_t SpeakerField::CentreY() const {
    return p_.Face.Skin().VirtualCenterY;
}

// The levels fill the vector from slot 0 and the angles from slot 8; an icon on the listener
// leaves both of its slots at zero.
SpeakerVector SpeakerField::ComputeSpeakerVector(SpeakerState& state) {
    SpeakerVector vector{};
    const std::int32_t cx = CentreX();
    const std::int32_t cy = CentreY();
    for (std::size_t i = 0; i < kSpeakerIcons.size(); ++i) {
        Control& icon = p_.Face.Form().Get(kSpeakerIcons[i]);
        if (icon.Left == cx && icon.Top == cy) {
            state[i] = {};
            continue;  // on the listener: no direction and no sound
        }
        // With OldLayout, an icon at exactly that place is moved one pixel right and down before
        // it is measured, and the move stays on the form.
        if (p_.OldLayout && icon.Top == 355 && icon.Left == 664) {
            ++icon.Left;
            ++icon.Top;
        }
        const double x = icon.Left;
        const double y = icon.Top;
        state[i].Angle = AngleOf(x, y, cx, cy);
        const double dx = x - cx;
        const double dy = y - cy;
        state[i].Distance = std::sqrt(dy * dy + dx * dx);
        // 0 dB at 90 pixels, 0.4 dB more for every pixel closer.
        const float level = static_cast<float>(36 - 0.4 * state[i].Distance);
        // At 40 pixels the level is 36-16 = 20 dB, giving 10^(0.05*20) = 10. At 90 pixels it is 0
        // dB, giving 1.
        vector[i] = static_cast<float>(std::pow(10.0, 0.05 * level));
        vector[8 + i] = state[i].Angle;
    }
    return vector;
}

// The enable flag goes with every vector, and the driver's status is not used.
void SpeakerField::SendSpeakerVector(const SpeakerVector& vector) {
    (void)p_.Driver.SendSpeakerVector(static_cast<std::uint32_t>(p_.Settings.Virtual71Enabled),
                                      vector);
}

// Minus sine because screen y grows downward. After placing, the angle advances by step times
// kAngleStep, so step 0 leaves it as it was and ±1 turns it for the next tick.
void SpeakerField::PlaceSpeaker(std::string_view picture, float& angle, double distance, int step) {
    Control& icon = p_.Face.Form().Get(picture);
    icon.Left = Truncated(CentreX() + std::cos(static_cast<double>(angle)) * distance);
    icon.Top = Truncated(CentreY() - std::sin(static_cast<double>(angle)) * distance);
    angle = static_cast<float>(angle + step * kAngleStep);
}

void SpeakerField::MoveSpeaker(std::int32_t tag, std::int32_t left, std::int32_t top) {
    // A Tag below the first wraps to a huge index, so one check rejects Tags on both sides.
    const auto index = static_cast<std::size_t>(tag - kFirstSpeakerTag);
    if (index >= kSpeakerIcons.size()) {
        return;
    }
    const std::int64_t dx = std::int64_t{left} - CentreX();
    const std::int64_t dy = std::int64_t{top} - CentreY();
    const std::int64_t radius = p_.Face.Skin().VirtualRadius;
    // The squares are taken in 64 bits so that a large radius or a far drop cannot overflow.
    if (dx * dx + dy * dy > radius * radius) {
        return;  // outside the circle: the icon stays where it was last accepted
    }
    FormModel& form = p_.Face.Form();
    const Control& field = form.Get("VirtualPicImage");
    Control& icon = form.Get(kSpeakerIcons[index]);
    // Each axis is accepted on its own, so a drop near one edge still moves the icon along the
    // other. With a field at Left 0, Width 300 and an icon 20 wide, lefts 11 to 270 are taken;
    // tops with the same numbers take 10 to 270.
    if (field.Left + kMarginPixels < left &&
        left + icon.Width <= field.Left + field.Width - kMarginPixels) {
        icon.Left = left;
    }
    if (top >= field.Top + kMarginPixels &&
        top + icon.Height <= field.Top + field.Height - kMarginPixels) {
        icon.Top = top;
    }
    SendSpeakerVector(ComputeSpeakerVector(state_));
}

// The sums are done in 64 bits. max(low, high) pins a picture larger than the field to the field's
// left or top edge instead of giving clamp an inverted range.
SpeakerPosition SpeakerField::HeldInField(std::size_t icon, SpeakerPosition place) const {
    const FormModel& form = p_.Face.Form();
    const Control& field = form.Get("VirtualPicImage");
    const Control& picture = form.Get(kSpeakerIcons[icon]);
    const auto hold = [](std::int32_t value, std::int64_t low, std::int64_t high) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, low, std::max(low, high)));
    };
    return {hold(place.Left, field.Left, std::int64_t{field.Left} + field.Width - picture.Width),
            hold(place.Top, field.Top, std::int64_t{field.Top} + field.Height - picture.Height)};
}

void SpeakerField::ToggleVirtualEnable() {
    ToggleState(p_.Face, kEnableTag, p_.Settings.Virtual71Enabled);
    SendCurrentVector();
}

// The copy keeps state_'s fractional angles and distances from being replaced by ones measured
// from whole-pixel icon places.
void SpeakerField::SendCurrentVector() {
    SpeakerState scratch = state_;
    SendSpeakerVector(ComputeSpeakerVector(scratch));
}

void SpeakerField::ToggleRotation(bool clockwise) {
    ToggleMotion(clockwise ? kClockwiseTag : kCounterclockwiseTag);
}

void SpeakerField::ToggleSpread(bool narrow) {
    ToggleMotion(narrow ? kNarrowTag : kEnlargeTag);
}

// The pressed motion flips, and every motion that is on flips off. For example, with clockwise on,
// pressing Narrow turns clockwise off and Narrow on, while pressing clockwise again just turns it
// off.
void SpeakerField::ToggleMotion(std::int32_t tag) {
    // Only one motion at a time: switching one on or off switches every other one off.
    SpeakerSwitches& s = p_.Face.MutableState().Speakers;
    const std::pair<std::int32_t, bool*> motions[] = {{kClockwiseTag, &s.RotateCw},
                                                      {kCounterclockwiseTag, &s.RotateCcw},
                                                      {kNarrowTag, &s.SpreadNarrow},
                                                      {kEnlargeTag, &s.SpreadEnlarge}};
    for (const auto& [motionTag, on] : motions) {
        if (motionTag == tag || *on) {
            std::int32_t state = *on ? 1 : 0;
            ToggleState(p_.Face, motionTag, state);
            *on = state != 0;
        }
    }
    if (p_.RunMotionTimer) {
        // The timer runs exactly while a motion is on.
        p_.RunMotionTimer(Moving());
    }
}

bool SpeakerField::Moving() const {
    const SpeakerSwitches& s = p_.Face.MutableState().Speakers;
    return s.RotateCw || s.RotateCcw || s.SpreadNarrow || s.SpreadEnlarge;
}

Status SpeakerField::VirtualReset() {
    // With no PlaceFromDefaults callback, the fixed ring below is used.
    const Result<bool> placed = p_.PlaceFromDefaults ? p_.PlaceFromDefaults() : Result<bool>(false);
    if (!placed) {
        // The icons placed before the bad line are heard where they are shown.
        SendSpeakerVector(ComputeSpeakerVector(state_));
        return placed.error();
    }
    if (!*placed) {
        const std::int32_t cx = CentreX();
        const std::int32_t cy = CentreY();
        const std::int32_t half = p_.Face.Skin().VirtualRadius / 2;
        // With a radius of 100, half is 50 and d is 80.
        const double d = half * kResetFactor;
        FormModel& form = p_.Face.Form();
        const auto place = [&form](std::string_view icon, double left, double top) {
            form.Get(icon).Left = Truncated(left);
            form.Get(icon).Top = Truncated(top);
        };
        place("VirtualCImage", cx, cy - d);
        place("VirtualLSImage", cx - d, cy);
        // These angles are 3, 5, 7 and 1 times kPi/4, which puts the corner speakers on the
        // diagonals of the ring.
        place("VirtualLImage", cx + std::cos(2.3561925) * d, cy - std::sin(2.3561925) * d);
        place("VirtualLBImage", cx + std::cos(3.9269875) * d, cy - std::sin(3.9269875) * d);
        place("VirtualRBImage", cx + std::cos(5.4977825) * d, cy - std::sin(5.4977825) * d);
        place("VirtualRImage", cx + std::cos(0.7853975) * d, cy - std::sin(0.7853975) * d);
        // The sub sits straight above at half the radius, inside the ring of the others.
        place("VirtualSUBImage", cx, cy - half);
        place("VirtualRSImage", cx + d, cy);
    }
    // The new places are measured into state_, so a following motion starts from them.
    SendSpeakerVector(ComputeSpeakerVector(state_));
    return Ok();
}

void SpeakerField::Tick() {
    // Only while the device is active and a motion is on.
    if (!p_.DeviceActive || !Moving()) {
        return;
    }
    const SpeakerSwitches& s = p_.Face.MutableState().Speakers;
    if (s.RotateCw || s.RotateCcw) {
        for (std::size_t i = 0; i < kSpeakerIcons.size(); ++i) {
            PlaceSpeaker(kSpeakerIcons[i], state_[i].Angle, state_[i].Distance,
                         s.RotateCw ? 1 : -1);
        }
    } else {
        const bool narrow = s.SpreadNarrow;
        // A single icon at a limit stops the whole spread. An icon on the listener has distance 0
        // in state_, which blocks narrowing.
        const bool stopped = std::any_of(state_.begin(), state_.end(), [narrow](const auto& p) {
            return narrow ? p.Distance < kNarrowestDistance : p.Distance >= kWidestDistance;
        });
        if (!stopped) {
            for (std::size_t i = 0; i < kSpeakerIcons.size(); ++i) {
                state_[i].Distance += narrow ? -1 : 1;
                PlaceSpeaker(kSpeakerIcons[i], state_[i].Angle, state_[i].Distance, 0);
            }
        }
    }
    SpeakerState scratch = state_;
    SendSpeakerVector(ComputeSpeakerVector(scratch));
}

void SpeakerField::FollowSkin() {
    const SkinTable& skin = p_.Face.Skin();
    // A previous radius of 0 keeps the distances. Going from 100 to 150, for example, scales a
    // distance of 80 to 120.
    const double ratio = skin.PreviousVirtualRadius == 0
                             ? 1.0
                             : static_cast<double>(skin.VirtualRadius) / skin.PreviousVirtualRadius;
    for (std::size_t i = 0; i < kSpeakerIcons.size(); ++i) {
        // The state keeps the new distance, so that the next turn goes on from here.
        state_[i].Distance *= ratio;
        // The angle is passed through a copy, although with step 0 it would not change anyway.
        float angle = state_[i].Angle;
        PlaceSpeaker(kSpeakerIcons[i], angle, state_[i].Distance, 0);
    }
}

}  // namespace vocatra
