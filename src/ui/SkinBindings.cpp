/*
 * Builds once the table that says which skin key each picture control of the main window shows.
 * Each binding names a control, its candidate keys and an optional chooser that maps the window
 * state to an index into those keys; without a chooser the first key is shown. The push order is
 * the order ApplySkin applies them, grouped as main frame, EQ, 3D, effect, mic, virtual 7.1, then
 * page tabs and the left picture. Two-state controls show index 1, their Down key, when their
 * condition holds.
 */
#include "ui/SkinBindings.h"

namespace vocatra {
namespace {

// Turns a condition into a two-key index: false gives 0, the first (Up) key, and true gives 1, the
// second (Down) key.
int Flag(bool on) {
    return on ? 1 : 0;
}

// An index 0..count-1 for a 1-based state value, -1 outside.
int OneBased(std::int32_t value, int count) {
    // For example, OneBased(3, 5) is 2, while 0 or 6 give -1, which ApplySkin skips so the control
    // keeps its current picture.
    return value >= 1 && value <= count ? value - 1 : -1;
}

// Keys with the state after "Image": "Close" gives "CloseImageUp" and "CloseImageDown", matching
// AddPair's default suffix in the key table.
std::vector<std::u16string> UpDown(std::u16string_view stem) {
    return {std::u16string(stem) + u"ImageUp", std::u16string(stem) + u"ImageDown"};
}

// Keys with the state before "Image": "DeviceActive" gives "DeviceActiveUpImage" and
// "DeviceActiveDownImage", matching AddPair called with the "UpImage" suffix.
std::vector<std::u16string> UpDownImage(std::u16string_view stem) {
    return {std::u16string(stem) + u"UpImage", std::u16string(stem) + u"DownImage"};
}

// Pushes that leave out Choose or the page flags get the member defaults: no chooser, PageDisplay
// true and PageDisplayJudgesUp false.
std::vector<SkinBinding> Build() {
    using S = const WindowState&;
    std::vector<SkinBinding> b;
    // Binds a control to one key spelled like its own name, widened character by character from
    // the narrow literal. The 3D group and BeeImage pass false for pageDisplay.
    const auto single = [&b](std::string_view control, bool pageDisplay = true) {
        b.push_back(
            {control, {std::u16string(control.begin(), control.end())}, nullptr, pageDisplay});
    };
    single("MainFormImage");
    b.push_back({"CloseImage", UpDown(u"Close")});
    b.push_back({"MinimizeImage", UpDown(u"Minimize")});
    single("DeviceActiveImage");
    b.push_back({"Menu1Image", UpDown(u"Menu1")});
    b.push_back({"Menu2Image", UpDown(u"Menu2")});
    b.push_back({"Menu3Image", UpDown(u"Menu3")});
    single("LogoImage");
    b.push_back({"LEDImage", UpDown(u"Led"), [](S s) { return Flag(s.Settings.LedOn != 0); }});
    // The device pictures show their Up entries while the device is active.
    b.push_back(
        {"DeviceInImage", UpDownImage(u"DeviceActive"), [](S s) { return Flag(!s.DeviceActive); }});
    b.push_back({"DeviceOutImage", UpDownImage(u"DeviceUnActive"),
                 [](S s) { return Flag(!s.DeviceActive); }});

    single("Back_EQImage");
    b.push_back(
        {"EQEQENImage", UpDown(u"EQEQEN"), [](S s) { return Flag(s.Settings.EqEnabled != 0); }});
    b.push_back(
        {"EQ3DENImage", UpDown(u"EQ3DEN"), [](S s) { return Flag(s.Settings.Enabled3D != 0); }});
    b.push_back({"EQResetImage", UpDown(u"EQReset")});
    // Each preset button is Down only for its own preset, so a CurrentPreset outside 1..4 leaves
    // all four Up.
    b.push_back(
        {"EQS1Image", UpDown(u"EQS1"), [](S s) { return Flag(s.Settings.CurrentPreset == 1); }});
    b.push_back(
        {"EQS2Image", UpDown(u"EQS2"), [](S s) { return Flag(s.Settings.CurrentPreset == 2); }});
    b.push_back(
        {"EQS3Image", UpDown(u"EQS3"), [](S s) { return Flag(s.Settings.CurrentPreset == 3); }});
    b.push_back(
        {"EQS4Image", UpDown(u"EQS4"), [](S s) { return Flag(s.Settings.CurrentPreset == 4); }});
    for (std::string_view name :
         {"EQButtonLineImage1",   "EQButtonLineImage2",   "EQButtonLineImage3",
          "EQButtonLineImage4",   "EQButtonLineImage5",   "EQGraduationImage",
          "EQ60HzBarImage",       "EQ300HzBarImage",      "EQ1200HzBarImage",
          "EQ3600HzBarImage",     "EQ12000HzBarImage",    "EQ60HzSliderImage",
          "EQ300HzSliderImage",   "EQ1200HzSliderImage",  "EQ3600HzSliderImage",
          "EQ12000HzSliderImage", "EQ60HzBarDownImage",   "EQ300HzBarDownImage",
          "EQ1200HzBarDownImage", "EQ3600HzBarDownImage", "EQ12000HzBarDownImage"}) {
        single(name);
    }

    // The whole 3D group passes false for PageDisplay, so the page display leaves these controls
    // as applying their entries made them.
    single("Back_3DImage", false);
    b.push_back({"D33DENImage", UpDown(u"D33DEN"),
                 [](S s) { return Flag(s.Settings.Enabled3D != 0); }, false});
    b.push_back(
        {"D3FBMImage", UpDown(u"D3FBM"), [](S s) { return Flag(s.Settings.Fbm != 0); }, false});
    b.push_back({"D3ResetImage", UpDown(u"D3Reset"), nullptr, false});
    for (std::string_view name : {"D3LChannelImage", "D3RChannelImage", "D3ConnectionImage"}) {
        single(name, false);
    }
    // The link modes are not set by the window; their first picture is the unlinked one.
    b.push_back({"D3AlphaImage",
                 {u"D3AlphaIndepImage", u"D3AlphaDepImage", u"D3AlphaInvImage"},
                 nullptr,
                 false});
    b.push_back({"D3BetaImage",
                 {u"D3BetaIndepImage", u"D3BetaDepImage", u"D3BetaInvImage"},
                 nullptr,
                 false});
    for (std::string_view name :
         {"D3ButtonLineImage1", "D3ButtonLineImage2", "D3LAlphaGraduationImage",
          "D3LBetaGraduationImage", "D3RAlphaGraduationImage", "D3RBetaGraduationImage",
          "D3LAlphaBarImage", "D3LBetaBarImage", "D3RAlphaBarImage", "D3RBetaBarImage",
          "D3LAlphaSliderImage", "D3LBetaSliderImage", "D3RAlphaSliderImage",
          "D3RBetaSliderImage"}) {
        single(name, false);
    }

    single("Back_EffectImage");
    // Effect buttons follow CurrentEffect 1..5 in the same order as EffectPicImage's keys, so
    // button n is Down while picture n is shown.
    b.push_back({"EffectButtonNonImage", UpDown(u"EffectButtonNon"),
                 [](S s) { return Flag(s.Settings.CurrentEffect == 1); }});
    b.push_back({"EffectButtonTheaterImage", UpDown(u"EffectButtonTheater"),
                 [](S s) { return Flag(s.Settings.CurrentEffect == 2); }});
    b.push_back({"EffectButtonBathroomImage", UpDown(u"EffectButtonBathroom"),
                 [](S s) { return Flag(s.Settings.CurrentEffect == 3); }});
    b.push_back({"EffectButtonLivingroomImage", UpDown(u"EffectButtonLivingroom"),
                 [](S s) { return Flag(s.Settings.CurrentEffect == 4); }});
    b.push_back({"EffectButtonStoneGalleryImage", UpDown(u"EffectButtonStoneGallery"),
                 [](S s) { return Flag(s.Settings.CurrentEffect == 5); }});
    for (std::string_view name : {"EffectButtonLineImage1", "EffectButtonLineImage2",
                                  "EffectButtonLineImage3", "EffectButtonLineImage4"}) {
        single(name);
    }
    // For example, CurrentEffect 2 gives index 1, "EffectPicTheaterImage". A value of 0 or 6 gives
    // -1 and leaves the picture as it was.
    b.push_back({"EffectPicImage",
                 {u"EffectPicNonImage", u"EffectPicTheaterImage", u"EffectPicBathroomImage",
                  u"EffectPicLivingroomImage", u"EffectPicStoneGalleryImage"},
                 [](S s) { return OneBased(s.Settings.CurrentEffect, 5); }});

    single("Back_MicImage");
    b.push_back(
        {"MicBoostImage", UpDown(u"MicBoost"), [](S s) { return Flag(s.Settings.MicBoost != 0); }});
    b.push_back(
        {"MicMuteImage", UpDown(u"MicMute"), [](S s) { return Flag(s.Settings.MicMute != 0); }});
    // MicProgressImage is a plain single binding; its zero width comes from ApplySkin, which sets
    // it on the entry before the loop.
    for (std::string_view name : {"MicButtonLineImage", "MicPicImage", "MicProgressImage",
                                  "MicGainImage", "MicGraduationImage", "MicBarImage",
                                  "MicSliderImage", "MicValueImage", "MicBarDownImage"}) {
        single(name);
    }

    single("Back_Virtual7p1Image");
    b.push_back({"VirtualEnableImage", UpDown(u"VirtualEnable"),
                 [](S s) { return Flag(s.Settings.Virtual71Enabled != 0); }});
    // The rotate and spread buttons follow the Speakers part of the state rather than Settings,
    // and use the "UpImage" style of keys.
    b.push_back({"VirtualClockwiseImage", UpDownImage(u"VirtualClockwise"),
                 [](S s) { return Flag(s.Speakers.RotateCw); }});
    b.push_back({"VirtualCounterclockwiseImage", UpDownImage(u"VirtualCounterclockwise"),
                 [](S s) { return Flag(s.Speakers.RotateCcw); }});
    b.push_back({"VirtualEnlargeImage", UpDownImage(u"VirtualEnlarge"),
                 [](S s) { return Flag(s.Speakers.SpreadEnlarge); }});
    b.push_back({"VirtualNarrowImage", UpDownImage(u"VirtualNarrow"),
                 [](S s) { return Flag(s.Speakers.SpreadNarrow); }});
    b.push_back({"VirtualResetImage", UpDownImage(u"VirtualReset")});
    for (std::string_view name :
         {"VirtualPicImage", "VirtualCImage", "VirtualLImage", "VirtualLSImage", "VirtualLBImage",
          "VirtualRBImage", "VirtualRSImage", "VirtualRImage", "VirtualSUBImage"}) {
        single(name);
    }
    single("BeeImage", false);  // shown by the test tone

    // Page tabs set both flags to true. Their keys are "Page<name>UpImage" and
    // "Page<name>DownImage", and the chooser decides which one is shown.
    const auto tab = [&b](std::string_view control, std::u16string_view page, int (*choose)(S)) {
        b.push_back({control,
                     {u"Page" + std::u16string(page) + u"UpImage",
                      u"Page" + std::u16string(page) + u"DownImage"},
                     choose,
                     true,
                     true});
    };
    // Tabs 1..4 match the EQ, effect, mic and virtual pages. On page 5 (3D) none of these tabs is
    // Down.
    tab("PageEQImage", u"EQ", [](S s) { return Flag(s.Settings.CurrentPage == 1); });
    tab("PageEffectImage", u"Effect", [](S s) { return Flag(s.Settings.CurrentPage == 2); });
    tab("PageMicImage", u"Mic", [](S s) { return Flag(s.Settings.CurrentPage == 3); });
    tab("PageVirtual7p1Image", u"Virtual7p1",
        [](S s) { return Flag(s.Settings.CurrentPage == 4); });
    // MainLeftImage has four keys, one per page 1..4. A page outside that range, such as 5, gives
    // -1 and keeps the current picture. PageDisplay is false here.
    b.push_back({"MainLeftImage",
                 {u"MainLeftImage1", u"MainLeftImage2", u"MainLeftImage3", u"MainLeftImage4"},
                 [](S s) { return OneBased(s.Settings.CurrentPage, 4); },
                 false});
    // With no chooser, the LED tab always shows PageLEDUpImage.
    tab("PageLEDImage", u"LED", nullptr);
    return b;
}

}  // namespace

const std::vector<SkinBinding>& MainFormSkinBindings() {
    // A function-local static is built on the first call, with concurrent first callers waiting
    // for it. Every later call returns the same vector.
    static const std::vector<SkinBinding> bindings = Build();
    return bindings;
}

}  // namespace vocatra
