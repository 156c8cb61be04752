/*
 * Checks ShowPage and ShowDeviceState against the main form built by BuildMainForm. The fixture
 * fills skin and language tables with parsed entries, runs ShowPage for one page and reads back
 * the Visible flag of one control. The cases fix which page an entry belongs to and which entry a
 * two-state control is judged by. They also cover which controls are left as they were, and how
 * the device state picks a caption, a picture and a label colour. Every Shown call reruns ShowPage
 * on the same form, so each answer has to come from that call alone and not from an earlier one.
 */
#include <gtest/gtest.h>

#include "ui/FakeUiPlatform.h"
#include "ui/MainFormDesign.h"
#include "ui/PageDisplay.h"

namespace vocatra {
namespace {

class PageDisplayTest : public ::testing::Test {
  protected:
    void Skin(std::u16string_view key, std::u16string_view value, std::int32_t defaultPage) {
        // Skin entries are parsed in the new layout, so no old-layout offsets shift them.
        skin.Entries[std::u16string(key)] = ParseSkinEntry(value, defaultPage, false);
    }
    void Language(std::u16string_view key, std::u16string_view value, std::int32_t page) {
        // The result of ParseLanguageEntry is dereferenced without a check, so every value given
        // here must parse.
        language.Entries[std::u16string(key)] = *ParseLanguageEntry(value, page, false);
    }
    bool Shown(std::int32_t page, std::string_view control, bool bee = false) {
        // bee is passed straight to ShowPage; the test-tone case shows that it gates the
        // BeeCheckBox.
        ShowPage(page, form, skin, language, state, bee);
        return form.Get(control).Visible;
    }

    FormModel form = BuildMainForm();
    SkinTable skin;
    LanguageTable language;
    WindowState state;
    // The loader records each file it is asked to load, which the device tests clear and count.
    test::FakePictureLoader loader;
    test::FakeTextMeasurer measurer;
};

TEST_F(PageDisplayTest, ShowsEachControlOnThePageOfItsEntry) {
    // The page decides visibility, whether it comes as the default, as the sixth skin item or as
    // the tenth language item. Page 0 shows on every page, page 1 only on kEqPage and page 3 only
    // on kMicPage, as the cases table expects.
    Skin(u"Back_EQImage", u"eq.png", 1);
    Skin(u"EQGraduationImage", u"g.png,,,,,0", 1);
    Skin(u"EQ60HzSliderImage", u"s.png,,,,,3", 1);
    Skin(u"EQ60HzBarDownImage", u"d.png", 0);
    Skin(u"Back_MicImage", u"mic.png", 3);
    Skin(u"CloseImageUp", u"close.png", 0);
    // A file name of "(null)" hides LogoImage on both pages, even though the control is set
    // visible below.
    Skin(u"LogoImage", u"(null)", 0);
    Language(u"LabelEQReset", u"Reset", 1);
    Language(u"LabelMenu1", u"Save,,,,,,,,,1", 0);
    // An empty caption hides MicGainLabel even on its own page 3.
    Language(u"LabelMicGain", u"", 3);
    form.Get("LogoImage").Visible = true;

    const struct {
        std::string_view Control;
        bool OnEq;
        bool OnMic;
    } cases[] = {{"Back_EQImage", true, false},      {"EQGraduationImage", true, true},
                 {"EQ60HzSliderImage", false, true}, {"EQ60HzBarDownImage", true, true},
                 {"Back_MicImage", false, true},     {"CloseImage", true, true},
                 {"LogoImage", false, false},        {"EQResetLabel", true, false},
                 {"Menu1Label", true, false},        {"MicGainLabel", false, false}};
    // Both pages are checked for every control, so a control wrongly left visible by the EQ pass
    // would show up in the Mic pass.
    for (const auto& c : cases) {
        EXPECT_EQ(Shown(kEqPage, c.Control), c.OnEq) << c.Control;
        EXPECT_EQ(Shown(kMicPage, c.Control), c.OnMic) << c.Control;
    }
}

TEST_F(PageDisplayTest, JudgesTwoStateControlsByTheEntryTheyShow) {
    // With preset 1, EQS2Image is judged by its Up entry and shows. With preset 2 it is judged by
    // its empty Down entry and hides.
    Skin(u"EQS2ImageUp", u"s2.png", 1);
    Skin(u"EQS2ImageDown", u"", 1);
    Skin(u"PageMicUpImage", u"tab.png", 0);
    Skin(u"EffectPicTheaterImage", u"t.png", 2);
    state.Settings.CurrentPreset = 1;
    EXPECT_TRUE(Shown(kEqPage, "EQS2Image"));
    state.Settings.CurrentPreset = 2;
    EXPECT_FALSE(Shown(kEqPage, "EQS2Image"));
    state.Settings.CurrentPage = 3;  // a tab is judged by its Up entry on every page
    EXPECT_TRUE(Shown(kMicPage, "PageMicImage"));
    state.Settings.CurrentEffect = 2;
    EXPECT_TRUE(Shown(kEffectPage, "EffectPicImage"));
    state.Settings.CurrentEffect = 9;  // no picture for that effect: left as it was
    form.Get("EffectPicImage").Visible = false;
    EXPECT_FALSE(Shown(kEffectPage, "EffectPicImage"));
    form.Get("EffectPicImage").Visible = true;
    // With no picture for effect 9 the flag survives even on kEqPage, so the earlier state is kept
    // whatever the page.
    EXPECT_TRUE(Shown(kEqPage, "EffectPicImage"));
}

TEST_F(PageDisplayTest, LeavesTheThreeDPicturesAndHidesTheLedColourControls) {
    form.Get("Back_3DImage").Visible = true;
    form.Get("Color05Shape").Visible = true;
    // Back_3DImage keeps the flag set before the call, while Color05Shape is cleared and
    // ColorFlashLabel, which the test never touches, ends hidden.
    EXPECT_TRUE(Shown(kEqPage, "Back_3DImage"));
    EXPECT_FALSE(form.Get("Color05Shape").Visible);
    EXPECT_FALSE(form.Get("ColorFlashLabel").Visible);
}

TEST_F(PageDisplayTest, OffersTheTestToneBoxOnlyOnTheVirtualPage) {
    // The box shows only when the page is kVirtualPage and the bee flag is set.
    EXPECT_TRUE(Shown(kVirtualPage, "BeeCheckBox", true));
    EXPECT_FALSE(Shown(kMicPage, "BeeCheckBox", true));
    EXPECT_FALSE(Shown(kVirtualPage, "BeeCheckBox", false));
}

TEST_F(PageDisplayTest, ShowsTheDeviceState) {
    Skin(u"DeviceActiveUpImage", u"in_on.png", 0);
    Skin(u"DeviceActiveDownImage", u"in_off.png", 0);
    Skin(u"DeviceUnActiveUpImage", u"out_off.png", 0);
    Skin(u"DeviceUnActiveDownImage", u"out_on.png", 0);
    Language(u"LabelActive", u"Connected", 0);
    Language(u"LabelUnDriver", u"No driver", 0);
    Language(u"LabelUnactive", u"Not connected", 0);
    Language(u"LabelNoAccess", u"No access", 0);
    // The two numbers after the caption are colours: the In label takes 100 when the device is
    // active and 200 in every other state.
    Language(u"DeviceInLabel", u"In,100,200", 0);
    const SkinSource source{u"/s/", loader};
    const LabelMetrics metrics{measurer, 1.0, 96};

    const struct {
        DeviceState Device;
        std::u16string_view Text;
        std::string Picture;
        Colour InColour;
    } cases[] = {{DeviceState::Active, u"Connected", "in_on.png", 100},
                 {DeviceState::PresentWithoutDriver, u"No driver", "in_off.png", 200},
                 {DeviceState::PresentWithoutAccess, u"No access", "in_off.png", 200},
                 {DeviceState::Absent, u"Not connected", "in_off.png", 200}};
    for (const auto& c : cases) {
        // Clearing the record for each case makes the count of two and the first name belong to
        // this call alone.
        loader.Loaded.clear();
        ASSERT_TRUE(ShowDeviceState(c.Device, state, form, skin, language, metrics, source));
        EXPECT_EQ(state.DeviceActive, c.Device == DeviceState::Active);
        EXPECT_EQ(form.Get("DeviceActiveLabel").Caption, c.Text);
        ASSERT_EQ(loader.Loaded.size(), 2u);
        // The first load is the DeviceActive picture: its Up entry when the device is active, its
        // Down entry otherwise.
        EXPECT_EQ(loader.Loaded[0], c.Picture);
        EXPECT_EQ(form.Get("DeviceInLabel").FontColour, c.InColour);
    }
}

TEST_F(PageDisplayTest, ADevicePictureWithoutADownEntryKeepsItsPictureAndIsHidden) {
    Skin(u"DeviceActiveUpImage", u"in_on.png", 0);
    const SkinSource source{u"/s/", loader};
    const LabelMetrics metrics{measurer, 1.0, 96};
    ASSERT_TRUE(ShowDeviceState(DeviceState::Active, state, form, skin, language, metrics, source));
    EXPECT_TRUE(Shown(kEqPage, "DeviceInImage"));
    // The picture is kept so its pointer can be compared after the absent state, whose missing
    // Down entry must neither clear nor replace it.
    const PicturePtr picture = form.Get("DeviceInImage").Image;
    ASSERT_TRUE(ShowDeviceState(DeviceState::Absent, state, form, skin, language, metrics, source));
    EXPECT_EQ(form.Get("DeviceInImage").Image, picture);
    EXPECT_FALSE(Shown(kEqPage, "DeviceInImage"));
    // With no LabelActive entry in the table the caption is empty, and the label hides.
    EXPECT_FALSE(Shown(kEqPage, "DeviceActiveLabel"));
}

}  // namespace
}  // namespace vocatra
