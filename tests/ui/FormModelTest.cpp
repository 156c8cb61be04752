/*
 * Checks the main form that BuildMainForm returns: its size, the order in which controls are
 * drawn, flags, fonts and sizes of chosen controls, and that every control named by skin bindings
 * and page labels exists. It also checks lookup by tag and hit testing. Controls() starts with the
 * background image MainFormImage, and a smaller index means the control is drawn earlier, so it
 * lies below those that follow.
 */
#include <gtest/gtest.h>

#include "ui/LanguageApply.h"
#include "ui/MainFormDesign.h"
#include "ui/SkinBindings.h"

namespace vocatra {
namespace {

TEST(MainForm, KeepsTheDesignedDrawingOrderAndFlags) {
    const FormModel form = BuildMainForm();
    const auto& controls = form.Controls();
    EXPECT_EQ(form.Width(), 819);
    EXPECT_EQ(form.Height(), 513);
    EXPECT_EQ(controls.front().Name, "MainFormImage");
    // An unknown name is recorded as a failure and answers 0, so the comparisons after it still
    // run instead of crashing.
    const auto index = [&controls](std::string_view name) {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].Name == name) {
                return i;
            }
        }
        ADD_FAILURE() << name;
        return std::size_t(0);
    };
    // Each pair says the first control must be drawn before the second, and so lies beneath it.
    EXPECT_LT(index("EQ12000HzBarImage"), index("EQ60HzBarImage"));
    EXPECT_LT(index("EQ3600HzValueLabel"), index("EQ3DENImage"));
    EXPECT_LT(index("EQ3DENLabel"), index("EQ60HzBarImage"));
    EXPECT_LT(index("DeviceOutLabel"), index("EQ60HzBarDownImage"));
    EXPECT_LT(index("EQ12000HzSliderImage"), index("DeviceActiveImage"));
    EXPECT_EQ(controls[index("Bevel5") + 1].Kind, ControlKind::CheckBox);

    const Control& background = form.Get("MainFormImage");
    EXPECT_FALSE(background.Stretch);
    EXPECT_TRUE(background.Transparent);
    EXPECT_TRUE(form.Get("Back_EQImage").Stretch);
    EXPECT_FALSE(form.Get("Back_EQImage").Transparent);
    EXPECT_TRUE(form.Get("D3LAlphaBarImage").Stretch);
    EXPECT_FALSE(form.Get("D3LBetaBarImage").Stretch);
    EXPECT_FALSE(form.Get("PageEQImage").Stretch || form.Get("PageEQImage").Transparent);
    EXPECT_FALSE(form.Get("Page3DLabel").Enabled);
    EXPECT_EQ(form.Get("EffectLivingroomLabel").Font.Face, u"Sans Serif");
    EXPECT_EQ(form.Get("DeviceActiveLabel").FontColour, RgbColour(0, 255, 255));
    EXPECT_EQ(form.Get("D3ConnectLabel").Opaque, true);
    EXPECT_EQ(form.Get("Bevel2").Width, 8);
    EXPECT_EQ(form.Get("Bevel2").Height, 17);
}

TEST(MainForm, NamesEveryControlThatSkinsAndLanguagesShow) {
    FormModel form = BuildMainForm();
    for (const SkinBinding& binding : MainFormSkinBindings()) {
        EXPECT_NE(form.Find(binding.Control), nullptr) << binding.Control;
    }
    // A default WindowState is enough here, because only the label names are checked, not what the
    // labels show.
    for (const JudgedLabel& label : PageDisplayLabels(WindowState{})) {
        EXPECT_NE(form.Find(label.Label), nullptr) << label.Label;
    }
}

TEST(MainForm, FindsTaggedControlsFromTheLastCreated) {
    FormModel form = BuildMainForm();
    // An image and a label share tag 2; the two lookups tell them apart by kind.
    EXPECT_EQ(form.FindImageByTag(2)->Name, "Menu1Image");
    EXPECT_EQ(form.FindLabelByTag(2)->Name, "Menu1Label");
    EXPECT_EQ(form.FindImageByTag(38)->Name, "MicSliderImage");
    EXPECT_EQ(form.FindLabelByTag(38)->Name, "MicValueLabel");
    EXPECT_EQ(form.FindImageByTag(233)->Name, "EQ12000HzBarDownImage");
    EXPECT_EQ(form.FindImageByTag(238)->Name, "ColorFlashBarImage");
    EXPECT_EQ(form.FindImageByTag(47)->Name, "VirtualEnableImage");
    // With no control tagged 999 the lookup answers nullptr rather than failing.
    EXPECT_EQ(form.FindLabelByTag(999), nullptr);
}

TEST(MainForm, HitTestFindsTheTopmostVisibleControlDisabledOnesIncluded) {
    FormModel form = BuildMainForm();
    // Hiding every control first leaves only the five placed below to be found.
    for (Control& control : form.MutableControls()) {
        control.Visible = false;
    }
    const auto place = [&form](std::string_view name, int left, int top, int size) {
        Control& control = form.Get(name);
        control.Left = left;
        control.Top = top;
        control.Width = size;
        control.Height = size;
        control.Visible = true;
        return &control;
    };
    place("MainFormImage", 0, 0, 800);
    place("Back_EQImage", 100, 100, 200);
    Control* slider = place("EQ60HzSliderImage", 150, 150, 20);
    Control* label = place("Page3DLabel", 400, 400, 20);
    Control* box = place("BeeCheckBox", 500, 500, 20);

    // The point (155, 155) lies inside the background, Back_EQImage and the slider; the slider is
    // answered because it lies on top.
    EXPECT_EQ(form.ControlAt(155, 155), slider);
    EXPECT_EQ(form.ControlAt(120, 120)->Name, "Back_EQImage");
    // The slider spans 150 to 169, since 150 + 20 = 170 is the first pixel outside it, so (170,
    // 170) falls through to the panel beneath.
    EXPECT_EQ(form.ControlAt(170, 170)->Name,
              "Back_EQImage");                   // right and bottom edges are outside
    EXPECT_EQ(form.ControlAt(405, 405), label);  // disabled, still found
    EXPECT_NE(form.ControlAt(505, 505), box);    // child windows are not painted controls
    slider->Visible = false;
    // Once the slider is hidden, the same point finds the panel beneath it.
    EXPECT_EQ(form.ControlAt(155, 155)->Name, "Back_EQImage");
    // (900, 900) lies beyond the 800-pixel background, so nothing is found.
    EXPECT_EQ(form.ControlAt(900, 900), nullptr);
}

}  // namespace
}  // namespace vocatra
