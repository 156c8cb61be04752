/*
 * Tests of the equalizer, 3D and effect controllers driven through the chip rig, which records
 * chip traffic and the pictures shown on the design face. Each controller reads sliders from the
 * form, updates memory and settings, and sends register writes through the shared chip commands.
 */
#include <gtest/gtest.h>

#include "ChipRig.h"
#include "features/Environment.h"
#include "features/Equalizer.h"
#include "features/ThreeD.h"
#include "platform/sim/RecordingSleeper.h"
#include "platform/sim/SimHidBus.h"
#include "platform/sim/VirtualExtension.h"

namespace vocatra {
namespace {

using Ops = std::vector<std::string>;

class FeatureControllersTest : public testing::Test, protected test::ChipRig {
  protected:
    // Start-up and showing the sliders produce chip traffic of their own, so the log is cleared to
    // leave each test only its own operations.
    FeatureControllersTest() {
        settings_.WritesEnabled = 1;
        eq_.StartUp();
        d3_.StartUp();
        d3_.Show3dSliders();
        chip_.Log.clear();
    }

    Equalizer eq_{commands_, memory_, settings_, face_};
    ThreeD d3_{commands_, memory_, settings_, face_};
};

// Band 0 is set to its top (0x9FF) in presets 1 and 2, and the reset then flattens only preset 2
// to 0x400. The slider lands 64 below the top, the travel's midpoint that maps to 1024, and the
// band's label shows 400.
TEST_F(FeatureControllersTest, ResetFlattensOnlyTheCurrentPresetAndKeepsThe3dBit) {
    Control& slider = face_.Form().Get("EQ60HzSliderImage");
    for (int preset : {1, 2}) {
        eq_.SelectPreset(preset);
        slider.Top = 160;  // top of the travel
        eq_.SetBandFromSlider(0);
    }
    settings_.Enabled3D = 1;
    eq_.EqReset({});
    EXPECT_EQ(memory_.Image.UnpackEqPreset(2).Band[0], 0x400);
    EXPECT_EQ(memory_.Image.UnpackEqPreset(1).Band[0], 0x9FF);
    EXPECT_EQ(slider.Top, 160 + 64);
    const Ops ops = Traffic();
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[ops.size() - 2], "W 0129=f4");  // bit 4 on, as 3D-EN says
    EXPECT_EQ(face_.Form().FindLabelByTag(29)->Caption, u"400");
}

// Two cycles reach the inverse link. Putting the left beta slider at level 12 moves the right one
// to top 200 and level 4. The packed byte a4 appears once, because only the linked pass writes it.
TEST_F(FeatureControllersTest, LinkedThreeDSlidersFollowTheMovedOne) {
    d3_.CycleBetaLink();
    d3_.CycleBetaLink();
    ASSERT_EQ(d3_.BetaLink, ThreeD::Inverse);
    face_.Form().Get("D3LBetaSliderImage").Top = 130;
    d3_.Set3dFromSliders(34);
    EXPECT_EQ(face_.Form().Get("D3RBetaSliderImage").Top, 200);
    EXPECT_EQ(memory_.D3.LeftBeta, 12);
    EXPECT_EQ(memory_.D3.RightBeta, 4);
    const Ops ops = Traffic();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "W 018c=a4"), 1);  // the second pass
    EXPECT_EQ(face_.Form().FindLabelByTag(34)->Caption, u"12");

    // Three more alpha cycles end at the independent link, and its picture is the last one shown.
    d3_.CycleAlphaLink();
    d3_.CycleAlphaLink();
    d3_.CycleAlphaLink();
    EXPECT_EQ(d3_.AlphaLink, ThreeD::Independent);
    EXPECT_EQ(face_.shown.back(), "D3AlphaImage=D3AlphaIndepImage");
}

// With writes off, the reset restores the default levels and sets Fbm to 1. It places the left
// alpha slider at 145 for level 10 and sends nothing to the chip.
TEST_F(FeatureControllersTest, ThreeDResetWithoutWritesOnlyMovesTheSliders) {
    memory_.D3.LeftAlpha = 1;
    settings_.Fbm = 0;
    settings_.WritesEnabled = 0;
    d3_.D3Reset();
    EXPECT_EQ(memory_.D3, ConfigImage::Load3dDefaults());
    EXPECT_EQ(settings_.Fbm, 1);
    EXPECT_EQ(face_.Form().Get("D3LAlphaSliderImage").Top, 145);  // level 10
    EXPECT_TRUE(chip_.Log.empty());
}

// The driver channel must find the extension first. Selecting effect 5 then shows its picture and
// sends two requests to the extension.
TEST_F(FeatureControllersTest, AnEffectFromAProfileShowsAndSendsItsRoom) {
    sim::VirtualExtension extension(u"\\\\.\\Class#VocatraExtension&D5F2&9001");
    sim::RecordingSleeper sleeper;
    DriverChannel driver(extension, sleeper);
    ASSERT_EQ(driver.ProbeDriverChannel(0xD5F2, 0x9001), 0);
    Environment effects(driver, settings_, face_);
    effects.SelectEffect(5);
    EXPECT_EQ(face_.shown.back(), "EffectPicImage=EffectPicStoneGalleryImage");
    ASSERT_EQ(extension.Requests.size(), 2u);
    EXPECT_EQ(extension.Requests[0].Input, (std::vector<std::uint8_t>{4, 0, 0, 0}));
}

}  // namespace
}  // namespace vocatra
