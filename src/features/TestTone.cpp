/*
 * Runs the bee test on top of the speaker field. Ticking the box saves every icon's place, gathers
 * all eight icons onto the bee's starting place, starts the looping sound and the bee timer. Each
 * tick after that moves the bee and icons one step with PlaceSpeaker and, while the device is
 * active, sends the resulting vector. Unticking restores the saved places and stops the sound and
 * the timer. FollowSkin rescales the bee and the saved distances after a skin switch.
 */
#include "features/TestTone.h"

#include "common/Diagnostics.h"

namespace vocatra {
namespace {

constexpr std::string_view kBee = "BeeImage";
constexpr std::string_view kBeeBox = "BeeCheckBox";
constexpr double kStartFactor = 1.6;

}  // namespace

void TestTone::BeeCheckBoxClick(bool ticked) {
    FormModel& form = p_.Face.Form();
    running_ = ticked;
    form.Get(kBeeBox).Checked = ticked;
    p_.Face.MutableState().TestToneRunning = ticked;
    form.Get(kBee).Visible = ticked && p_.Face.MutableState().Settings.CurrentPage == kVirtualPage;
    beeAngle_ = 0;
    // Starting distance: for a radius of 100 it is 100 / 2 * 1.6 = 80 pixels.
    beeDistance_ = (p_.Face.Skin().VirtualRadius / 2) * kStartFactor;
    // Step -1 also moves beeAngle_ one step lower, that is clockwise, on each call.
    p_.Field.PlaceSpeaker(kBee, beeAngle_, beeDistance_, -1);
    const Control& bee = form.Get(kBee);
    SpeakerState& state = p_.Field.State();
    for (std::size_t i = 0; i < kSpeakerIcons.size(); ++i) {
        Control& icon = form.Get(kSpeakerIcons[i]);
        icon.Left = bee.Left;
        icon.Top = bee.Top;
        if (ticked) {
            saved_[i] = state[i];
            // Angle 0 at the bee's distance, so every icon starts exactly where the bee started.
            state[i] = {0, beeDistance_};
        } else {
            // Puts back the places saved when the box was ticked.
            state[i] = saved_[i];
        }
    }
    if (ticked) {
        // Without the sound the bee still circles: the field is the test.
        if (Status playing =
                p_.Player.PlayLooped(p_.Sound, {p_.Chip.VendorId(), p_.Chip.ProductId()});
            !playing) {
            Diagnostic(playing.error().message);
        }
    } else {
        p_.Player.Stop();
    }
    for (std::size_t i = 0; i < kSpeakerIcons.size(); ++i) {
        // The icons are placed after the state is settled, so their pictures match the places held
        // in the state.
        p_.Field.PlaceSpeaker(kSpeakerIcons[i], state[i].Angle, state[i].Distance, -1);
    }
    if (p_.RunBeeTimer) {
        p_.RunBeeTimer(ticked);
    }
}

void TestTone::Tick() {
    if (!running_) {
        return;
    }
    p_.Field.PlaceSpeaker(kBee, beeAngle_, beeDistance_, -1);
    SpeakerState& state = p_.Field.State();
    for (std::size_t i = 0; i < kSpeakerIcons.size(); ++i) {
        p_.Field.PlaceSpeaker(kSpeakerIcons[i], state[i].Angle, state[i].Distance, -1);
    }
    // With the device inactive the icons still move, but nothing reaches the driver.
    if (p_.DeviceActive) {
        // ComputeSpeakerVector writes into the state it is given; the copy leaves the field's
        // state untouched.
        SpeakerState scratch = state;
        p_.Field.SendSpeakerVector(p_.Field.ComputeSpeakerVector(scratch));
    }
}

void TestTone::ClosePlayer() {
    p_.Player.Stop();
}

void TestTone::FollowSkin() {
    const SkinTable& skin = p_.Face.Skin();
    // A previous radius of 0 skips scaling rather than dividing by zero. Going from 100 to 150
    // gives a ratio of 1.5, so a distance of 80 becomes 120.
    if (skin.PreviousVirtualRadius != 0) {
        const double ratio = static_cast<double>(skin.VirtualRadius) / skin.PreviousVirtualRadius;
        beeDistance_ *= ratio;
        for (SpeakerPlace& place : saved_) {
            place.Distance *= ratio;
        }
    }
    if (running_) {
        // A local copy with step 0 redraws the bee without advancing beeAngle_.
        float angle = beeAngle_;
        p_.Field.PlaceSpeaker(kBee, angle, beeDistance_, 0);
    }
}

}  // namespace vocatra
