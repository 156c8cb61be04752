#include <gtest/gtest.h>

#include "ChipRig.h"
#include "features/LedChoices.h"
#include "features/LedSwitch.h"

namespace vocatra {
namespace {

using Ops = std::vector<std::string>;

// Every test must leave the bus with no open handles.
class LedSwitchTest : public testing::Test, protected test::ChipRig {
  protected:
    ~LedSwitchTest() override { EXPECT_EQ(bus_.OpenHandles(), 0); }

    LedSwitch switch_{commands_, settings_, face_};
};

// Line 0 is high exactly while the button is held, whatever the switch showed; the switch
// shows the other state while held and its own again after the click.
TEST_F(LedSwitchTest, AClickDrivesLineZeroHighThenLowAndEndsAsItStarted) {
    struct Case {
        std::int32_t LedOn;
        const char* HeldPicture;
        const char* ReleasedPicture;
    };
    for (const Case& c : {Case{1, "LEDImage=LedImageUp", "LEDImage=LedImageDown"},
                          Case{0, "LEDImage=LedImageDown", "LEDImage=LedImageUp"}}) {
        SCOPED_TRACE(c.LedOn);
        settings_.LedOn = c.LedOn;
        chip_.Gpio.fill(1);

        EXPECT_EQ(switch_.Press(), 0);
        EXPECT_EQ(Traffic(), (Ops{"GPIO-W 01 ff 3c", "CLOSE"}));
        EXPECT_EQ(chip_.Gpio, (std::array<std::uint8_t, 10>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(settings_.LedOn, 1 - c.LedOn);
        EXPECT_EQ(face_.shown.back(), c.HeldPicture);

        EXPECT_EQ(switch_.Release(), 0);
        EXPECT_EQ(Traffic(), (Ops{"GPIO-W 00 ff 3c", "CLOSE"}));
        EXPECT_EQ(chip_.Gpio[0], 0);
        EXPECT_EQ(settings_.LedOn, c.LedOn);
        EXPECT_EQ(face_.shown.back(), c.ReleasedPicture);
    }
}

// With the chip gone, the release sends nothing and returns 1. It still flips the switch back,
// ending with LedOn 1 and the Down picture.
TEST_F(LedSwitchTest, AReleaseAfterTheChipWentStillFlipsTheSwitchBackAndFailsQuietly) {
    EXPECT_EQ(switch_.Press(), 0);
    bus_.Remove("/dev/hidraw0");
    chip_.Log.clear();
    EXPECT_EQ(switch_.Release(), 1);
    EXPECT_TRUE(chip_.Log.empty());
    EXPECT_EQ(settings_.LedOn, 1);
    EXPECT_EQ(face_.shown.back(), "LEDImage=LedImageDown");
}

// A speed bar counts only for the effect pressed last, by its choice or its colour shape.
TEST(LedChoicesTest, ASpeedBarCountsOnlyForTheEffectPressedLast) {
    struct Case {
        const char* Name;
        void (*Press)(LedChoices&);
        std::int32_t MovedEffect;
        bool Counts;
    };
    const Case cases[] = {
        {"rainbow after blinking", [](LedChoices& c) { c.PressEffect(LedChoices::kBlinking); },
         LedChoices::kRainbow, false},
        {"rainbow after rainbow", [](LedChoices& c) { c.PressEffect(LedChoices::kRainbow); },
         LedChoices::kRainbow, true},
        {"breathe after its colour shape", [](LedChoices& c) { c.PressEffectColour(104); },
         LedChoices::kBreathe, true},
        {"blinking after breathe's colour shape", [](LedChoices& c) { c.PressEffectColour(104); },
         LedChoices::kBlinking, false},
        {"blinking right after opening", [](LedChoices&) {}, LedChoices::kBlinking, false},
    };
    // Each case starts from a freshly opened dialog. A move that counts sets the speed to 200 and
    // raises the change signal, and one that does not leaves the speed at 1 with no signal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LedChoices choices;
        choices.Opened();
        c.Press(choices);
        EXPECT_EQ(choices.MoveSpeed(c.MovedEffect, 200), c.Counts);
        EXPECT_EQ(choices.Speed(c.MovedEffect), c.Counts ? 200 : 1);
        EXPECT_EQ(choices.TakeSettingsChanged(), c.Counts);
        EXPECT_FALSE(choices.TakeSettingsChanged());  // the signal resets itself
    }
}

// Swatch numbers start at 1, so swatch 3 is Swatches[2]. Reopening resets the selected swatch and
// the effect and clears the change signal, but keeps colours and speeds.
TEST(LedChoicesTest, OpeningChoosesTheFirstSwatchAndEffectAgainAndKeepsTheRest) {
    LedChoices choices;
    choices.Opened();
    choices.SelectSwatch(3);
    choices.SelectedSwatchColour() = RgbColour(255, 0, 0);
    choices.PressEffectColour(103);
    choices.ColourEffect(choices.CurrentEffect, RgbColour(0, 255, 0));
    choices.MoveSpeed(LedChoices::kBlinking, 9);
    choices.Closed();
    EXPECT_FALSE(choices.Shown);

    choices.Opened();
    EXPECT_TRUE(choices.Shown);
    EXPECT_EQ(choices.SelectedSwatch, 1);
    EXPECT_EQ(choices.CurrentEffect, LedChoices::kOff);
    EXPECT_FALSE(choices.TakeSettingsChanged());
    EXPECT_EQ(choices.Swatches[2], RgbColour(255, 0, 0));
    EXPECT_EQ(choices.EffectColour(LedChoices::kBlinking), RgbColour(0, 255, 0));
    EXPECT_EQ(choices.Speed(LedChoices::kBlinking), 9);
}

}  // namespace
}  // namespace vocatra
