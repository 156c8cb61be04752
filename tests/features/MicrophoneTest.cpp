/*
 * Tests of the microphone page against a simulated sound device that records each request. The
 * page reads gain, boost and mute from the device and places the slider, label and pictures by the
 * skin's sizes. It writes a setting only after showing it, and it keeps what the pointer left when
 * the device cannot serve. A recording opened for the page feeds the level bar, and the level
 * arithmetic is tested on its own as well.
 */
#include "features/Microphone.h"

#include <gtest/gtest.h>

#include "features/CaptureLevel.h"
#include "platform/sim/SimMicrophone.h"
#include "support/DesignFace.h"
#include "support/FixedChipTarget.h"

namespace vocatra {
namespace {

constexpr UsbIds kChip{0xD5F2, 0x9001};

class MicrophoneTest : public testing::Test {
  protected:
    // The mic slider travels 100 pixels from top 100 and the level bar is 200 long, so gain g puts
    // the slider at 200 − g.
    MicrophoneTest() {
        face_.MutableSkin().MicSliderTop = 100;
        face_.MutableSkin().MicSliderTravel = 100;
        face_.MutableSkin().MicProgressLength = 200;
        device_.Device = kChip;
    }

    // The order of requests matters here, so only their operations are kept.
    std::vector<MicOperation> Operations() const {
        std::vector<MicOperation> operations;
        for (const MicRequest& request : device_.Requests) {
            operations.push_back(request.Operation);
        }
        return operations;
    }

    Control& Get(std::string_view name) { return face_.Form().Get(name); }

    // The picture a control was given last; empty when none.
    std::string Shown(std::string_view control) const {
        const std::string prefix = std::string(control) + "=";
        for (auto it = face_.shown.rbegin(); it != face_.shown.rend(); ++it) {
            if (it->starts_with(prefix)) {
                return it->substr(prefix.size());
            }
        }
        return {};
    }

    test::DesignFace face_;
    SoundSettings& settings_ = face_.MutableState().Settings;
    sim::SimMicrophone device_;
    test::FixedChipTarget target_;
    bool known_ = false;
    std::vector<std::u16string> warnings_;
    // The one simulated device serves three roles of the page. known_ is held by reference, so the
    // tests see the page mark the state known, and warnings go into warnings_.
    Microphone mic_{{face_, device_, device_, device_, target_, known_,
                     [this](std::u16string_view text) { warnings_.emplace_back(text); }}};
};

// Gain 40 puts the slider at 160, and the down bar reaches from 90 to the slider's bottom. The
// recording is already closed again when the read returns.
TEST_F(MicrophoneTest, TheFirstReadShowsGainBoostAndMuteAroundAShortRecording) {
    device_.GainPercent = 40;
    device_.Boost = 1;
    device_.Mute = 1;
    Get("MicBarDownImage").Top = 90;
    EXPECT_TRUE(mic_.ReadMicStateOfChip());
    EXPECT_TRUE(known_);
    EXPECT_EQ(Operations(),
              (std::vector<MicOperation>{MicOperation::ReadGain, MicOperation::ReadBoost,
                                         MicOperation::ReadMute}));
    EXPECT_EQ(device_.Requests[0].Chip, kChip);
    EXPECT_FALSE(device_.Recording);
    EXPECT_FALSE(mic_.CaptureOpen());
    EXPECT_EQ(settings_.MicGainPercent, 40);
    EXPECT_EQ(Get("MicValueLabel").Caption, u"40");
    const Control& slider = Get("MicSliderImage");
    EXPECT_EQ(slider.Top, 100 + 100 - 40);
    EXPECT_EQ(Get("MicBarDownImage").Height, slider.Top + slider.Height - 90);
    EXPECT_FALSE(Get("MicBarDownImage").AutoSize);
    EXPECT_EQ(settings_.MicBoost, 1);
    EXPECT_EQ(settings_.MicMute, 1);
    EXPECT_EQ(face_.shown, (std::vector<std::string>{"MicBoostImage=MicBoostImageDown",
                                                     "MicMuteImage=MicMuteImageDown"}));
}

// Top 125 is 75 above the travel's bottom at 200, so 75 is written and then read back.
TEST_F(MicrophoneTest, TheGainSliderWritesItsPercentAndSettlesWhereTheDeviceSays) {
    Get("MicSliderImage").Top = 125;
    mic_.SetMicGainFromSlider();
    EXPECT_EQ(Operations(),
              (std::vector<MicOperation>{MicOperation::WriteGain, MicOperation::ReadGain}));
    EXPECT_EQ(device_.Requests[0].Value, 75);
    EXPECT_EQ(Get("MicValueLabel").Caption, u"75");
    EXPECT_TRUE(known_);

    // The device's percent, not the pointer, places the slider on the skin's travel.
    face_.MutableSkin().MicSliderTravel = 50;
    device_.GainPercent = 60;
    mic_.ReadMicState();
    EXPECT_EQ(Get("MicSliderImage").Top, 100 + 50 - 30);
    EXPECT_EQ(Get("MicValueLabel").Caption, u"60");
}

TEST_F(MicrophoneTest, BoostAndMutePressesFlipThePictureThenWriteTheDevice) {
    mic_.ToggleMicBoost();
    mic_.ToggleMicMute();
    EXPECT_EQ(device_.Boost, 1);
    EXPECT_EQ(device_.Mute, 1);
    mic_.ToggleMicMute();
    EXPECT_EQ(device_.Mute, 0);
    EXPECT_EQ(face_.shown.back(), "MicMuteImage=MicMuteImageUp");
}

// Each case flips the boost picture and setting but leaves the device's boost at 0, and the slider
// and label stay where they were. Only a missing chip device clears known_, while an unreachable
// or hung server leaves it set.
TEST_F(MicrophoneTest, WhatTheDeviceCannotServeLeavesThePageAsThePointerLeftIt) {
    struct Case {
        const char* name;
        bool chipDevice;
        std::optional<MicStatus> failure;
        bool knownAfter;
    };
    const Case cases[] = {
        {"no recording device of the chip", false, std::nullopt, false},
        {"no sound server", true, MicStatus::Unreachable, true},
        {"a hung server", true, MicStatus::TimedOut, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_.Device = c.chipDevice ? std::optional<UsbIds>(kChip) : std::nullopt;
        device_.Failure = c.failure;
        known_ = true;
        settings_ = {};
        settings_.MicGainPercent = 50;
        Get("MicValueLabel").Caption = u"50";
        face_.shown.clear();

        mic_.ToggleMicBoost();
        EXPECT_EQ(settings_.MicBoost, 1);
        EXPECT_EQ(face_.shown, std::vector<std::string>{"MicBoostImage=MicBoostImageDown"});
        Get("MicSliderImage").Top = 110;
        mic_.SetMicGainFromSlider();
        mic_.ReadMicState();
        EXPECT_EQ(Get("MicSliderImage").Top, 110);
        EXPECT_EQ(Get("MicValueLabel").Caption, u"50");
        EXPECT_EQ(settings_.MicGainPercent, 50);
        EXPECT_EQ(settings_.MicBoost, 1);
        EXPECT_EQ(device_.Boost, 0);
        EXPECT_EQ(known_, c.knownAfter);
    }
}

// Entering the page watches the chip and opens its recording. A change made elsewhere shows after
// the next event pass, and leaving the page stops both.
TEST_F(MicrophoneTest, WhileThePageShowsWhatOthersChangeOnTheDeviceShows) {
    device_.GainPercent = 30;
    mic_.EnterPage();
    EXPECT_EQ(device_.Watched, kChip);
    EXPECT_EQ(device_.Recording, kChip);
    EXPECT_EQ(Operations(),
              (std::vector<MicOperation>{MicOperation::ReadGain, MicOperation::ReadBoost,
                                         MicOperation::ReadMute}));
    EXPECT_EQ(Get("MicValueLabel").Caption, u"30");

    device_.GainPercent = 20;
    device_.Mute = 1;
    device_.Boost = 1;
    device_.ChangedElsewhere();
    mic_.OnSoundServerEvents();
    EXPECT_EQ(Get("MicValueLabel").Caption, u"20");
    EXPECT_EQ(Get("MicSliderImage").Top, 100 + 100 - 20);
    EXPECT_EQ(settings_.MicMute, 1);
    EXPECT_EQ(settings_.MicBoost, 1);
    EXPECT_EQ(Shown("MicMuteImage"), "MicMuteImageDown");
    EXPECT_EQ(Shown("MicBoostImage"), "MicBoostImageDown");

    mic_.LeavePage();
    EXPECT_FALSE(device_.Watched);
    EXPECT_FALSE(device_.Recording);
}

// Whether the lack of boost is learned from a read or from the attempted write, the press leaves
// boost off with the Up picture and one warning. After a read the press sends no request.
TEST_F(MicrophoneTest, ADeviceWithoutGainControlKeepsBoostOffAndAPressSaysWhy) {
    device_.HasBoost = false;
    device_.Mute = 1;
    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "known from the reads" : "found by the write");
        // A fresh page each time: the first knows of no gain control yet.
        Microphone mic({face_, device_, device_, device_, target_, known_,
                        [this](std::u16string_view text) { warnings_.emplace_back(text); }});
        settings_.MicBoost = 0;
        settings_.MicMute = 0;
        warnings_.clear();
        if (readFirst) {
            mic.ReadMicState();
            EXPECT_EQ(settings_.MicMute, 1);  // the boost's lack does not stop the mute's read
            EXPECT_EQ(Shown("MicMuteImage"), "MicMuteImageDown");
        }
        device_.Requests.clear();
        mic.ToggleMicBoost();
        EXPECT_EQ(settings_.MicBoost, 0);
        EXPECT_EQ(Shown("MicBoostImage"), "MicBoostImageUp");
        EXPECT_EQ(warnings_, std::vector<std::u16string>{u"LabelMicNoBoost"});
        EXPECT_EQ(Operations().empty(), readFirst);
    }
}

// A full square wave fills the bar to 198 of 200, and silence at 0x80 empties it. A block fed
// after the close leaves the width at 0.
TEST_F(MicrophoneTest, TheLevelBarFollowsTheRecordingOnlyWhileItIsOpen) {
    Control& bar = Get("MicProgressImage");
    mic_.OpenCapture();
    mic_.OpenCapture();  // the one recording goes on
    ASSERT_EQ(device_.Recording, kChip);
    // Full swings of 8-bit sound: 0, 255, 0, 255...
    std::string square;
    for (int i = 0; i < 200; ++i) {
        square += {'\x00', '\xff'};
    }
    device_.FeedBlock(square);
    mic_.OnSoundServerEvents();
    EXPECT_EQ(bar.Width, 198);
    EXPECT_EQ(bar.FullWidth, 200);  // the picture spans the whole bar at any level
    device_.FeedBlock(std::string(400, '\x80'));
    mic_.OnSoundServerEvents();
    EXPECT_EQ(bar.Width, 0);

    device_.FeedBlock(square);
    mic_.CloseCapture();
    device_.Recording = kChip;  // a block that comes after the close changes nothing
    device_.FeedBlock(square);
    mic_.OnSoundServerEvents();
    EXPECT_EQ(bar.Width, 0);
}

// The level is not the mean distance itself: a mean of 16 gives 50 and a width of 198, and a mean
// of 15 gives 46 and 190. On a bar of 8 the width stays at 7.
TEST(CaptureLevel, MeanDistanceFromSilenceToBarWidth) {
    const struct {
        std::string block;
        std::int32_t length;
        std::int32_t current;
        std::uint32_t level;
        std::int32_t width;
    } cases[] = {
        {std::string(400, '\x80'), 200, 50, 0, 0},
        {std::string(200, '\x81') + std::string(200, '\x7f'), 203, 0, 3, 18},  // mean 1
        {std::string(400, '\x90'), 200, 0, 50, 198},                           // mean 16
        {std::string(400, '\x8f'), 200, 0, 46, 190},                           // mean 15
        {std::string(400, '\x00'), 200, 0, 400, 198},
        {std::string(400, '\xff'), 8, 7, 15, 7},  // a bar too short for a step keeps its width
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptureLevel(c.block, c.length), c.level);
        EXPECT_EQ(LevelBarWidth(CaptureLevel(c.block, c.length), c.length, c.current), c.width);
    }
}

// Each click is recorded as the chip with the box's new state, in order.
TEST_F(MicrophoneTest, ListenToDeviceSwitchesTheChipsDevice) {
    mic_.ListenToDeviceCheckBoxClick(true);
    mic_.ListenToDeviceCheckBoxClick(false);
    EXPECT_EQ(device_.Listening,
              (std::vector<std::pair<UsbIds, bool>>{{kChip, true}, {kChip, false}}));
}

}  // namespace
}  // namespace vocatra
