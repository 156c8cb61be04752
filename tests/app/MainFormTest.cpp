/*
 * Drives the whole main window on the in-memory platform: a simulated chip, device tree, device
 * monitor, driver extension, tone player and microphone, with a recording host in place of the
 * real window. Each test builds the form through Start, acts through pointer presses, keys, menu
 * calls or raised device events, and then reads three things: the chip's register and GPIO
 * traffic, the requests the driver extension received, and the files written under a temporary
 * home folder. Profiles are saved and loaded through the host's file choice. The microphone tests
 * reuse the same fixture with a device that answers.
 */
#include "app/VocatraMain.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "ChipTraffic.h"
#include "FakeUiPlatform.h"
#include "common/LittleEndian.h"
#include "common/Text.h"
#include "platform/ExtensionControlCodes.h"
#include "platform/SystemDesCipher.h"
#include "platform/sim/RecordingSleeper.h"
#include "platform/sim/SimChannelWatch.h"
#include "platform/sim/SimDeviceMonitor.h"
#include "platform/sim/SimDeviceTree.h"
#include "platform/sim/SimHidBus.h"
#include "platform/sim/SimMicrophone.h"
#include "platform/sim/SimResumeWatch.h"
#include "platform/sim/SimTonePlayer.h"
#include "platform/sim/VirtualExtension.h"
#include "support/FilePermissions.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using Ops = std::vector<std::string>;

// Records every request from the form instead of showing it. Dialogs become counters, warnings are
// kept in order, and each timer keeps its last running state. Both file choosers hand back choice,
// where an empty choice stands for a cancelled dialog.
class RecordingHost final : public FormHost {
  public:
    void LetPendingMessagesRun() override { ++pendingRuns; }
    void ShowWarning(std::u16string_view text) override { warnings.emplace_back(text); }
    void Refresh() override {}
    void HideToTray() override { hidden = true; }
    void Minimize() override {}
    void StartWindowDrag() override { ++windowDrags; }
    // Tests read this map with operator[], which inserts false for a timer never started. A check
    // for an empty map must therefore come before any such read.
    void RunTimer(FormTimer timer, bool running) override { timers[timer] = running; }
    std::optional<ProfileSaveChoice> ChooseProfileToSave(const std::filesystem::path& folder,
                                                         std::u16string_view,
                                                         std::u16string_view) override {
        // Both choosers record the folder they were offered, so a test can check where the dialog
        // opened.
        offeredFolders.push_back(folder);
        if (!choice) {
            return std::nullopt;
        }
        // This host always answers the second field of the save choice with false.
        return ProfileSaveChoice{*choice, false};
    }
    std::optional<std::filesystem::path> ChooseProfileToLoad(
        const std::filesystem::path& folder) override {
        offeredFolders.push_back(folder);
        return choice;
    }
    void ShowLedDialog() override { ++ledDialogs; }
    bool LedDialogShown() const override { return ledShown; }
    void ShowAbout() override { ++aboutDialogs; }

    std::optional<std::filesystem::path> choice;  // what the user picks; none: cancels
    std::vector<std::filesystem::path> offeredFolders;
    std::vector<std::u16string> warnings;
    std::map<FormTimer, bool> timers;
    int pendingRuns = 0;
    int windowDrags = 0;
    int ledDialogs = 0;
    bool ledShown = false;  // the LED dialog holds the pointer
    int aboutDialogs = 0;
    bool hidden = false;
};

// The shipped program folder on the in-memory platform: a chip on the supported list and its
// driver extension, both present unless a test takes them away.
class MainFormTest : public testing::Test {
  protected:
    // Points XDG_CONFIG_HOME and HOME at the temporary folder, so every settings and profile file
    // lands there. Then loads the shipped configuration and plugs in one chip whose ids match the
    // tree entry and the extension path.
    MainFormTest() {
        ::setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
        ::setenv("HOME", home_.path().c_str(), 1);  // profiles are saved under the home folder
        LoadAppConfig(config_,
                      FromPath(std::filesystem::path(VOCATRA_TEST_PROGRAM_DIR) / "vocatra"),
                      kConfigFileName);
        bus_.Add("/dev/hidraw0", chip_);
        tree_.Ids = {u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00"};
    }
    // Restores HOME from the value captured at construction. When HOME was unset, it is left as
    // "/" rather than unset.
    ~MainFormTest() override {
        ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", savedHome_.c_str(), 1);
    }

    // Builds a fresh form each time it is called. Replacing form_ destroys any earlier form, which
    // lets a test start the window again over the same home folder. The startup traffic is cleared
    // so that checks only see what the test itself caused.
    TAudioMainForm& Start() {
        form_ = std::make_unique<TAudioMainForm>(
            config_,
            PlatformServices{bus_, tree_, monitor_, extension_, channelEvents_, cipher_, sleeper_,
                             pictures_, text_, tone_, mic_, mic_, mic_},
            host_);
        const Status started = form_->MainWindowConstruction({1280, 1024, 96});
        EXPECT_TRUE(started.ok()) << (started.ok() ? "" : Utf16ToUtf8(started.error().message));
        // The microphone state is read only after construction, the same order the host follows.
        form_->ReadMicStateOnceShown();  // as the host does once the window has shown
        chip_.Log.clear();
        extension_.Requests.clear();
        return *form_;
    }

    // Presses and releases at the middle of a control.
    void Click(std::string_view name) {
        // Aims at the control's centre, using the control's own place in the form's model.
        const Control& control = form_->Window().Form().Get(name);
        const std::int32_t x = control.Left + control.Width / 2;
        const std::int32_t y = control.Top + control.Height / 2;
        form_->OnPointerPress(x, y, x + 100, y + 100);
        form_->OnPointerRelease(x, y, x + 100, y + 100);
    }

    // Returns the chip operations since the last call. Tests call it bare to throw away what came
    // before.
    Ops Traffic() { return test::TakeRegisterTraffic(chip_); }

    // The monitor's events, followed once they have settled, as the window's timer does.
    void Settle() {
        // Requires OnDeviceEvents to start the settle timer, then stops the timer and fires it by
        // hand, just as the host would once the timer runs out.
        form_->OnDeviceEvents();
        ASSERT_TRUE(host_.timers[FormTimer::DeviceSettle]);
        host_.timers[FormTimer::DeviceSettle] = false;
        form_->OnTimer(FormTimer::DeviceSettle);
    }

    test::TempFolder home_;
    // Read before the constructor body changes HOME, so the destructor can put the old value back.
    std::string savedHome_ = std::getenv("HOME") ? std::getenv("HOME") : "/";
    AppConfig config_;
    // The vendor and product ids here match the tree id and the extension path below. All three
    // must agree for the form to take this chip as its device.
    sim::VirtualChip chip_{0xD5F2, 0x9001};
    sim::SimHidBus bus_;
    sim::SimDeviceTree tree_;
    sim::SimDeviceMonitor monitor_;
    sim::SimChannelWatch channelEvents_;
    sim::VirtualExtension extension_{u"\\\\.\\Class#VocatraExtension&D5F2&9001"};
    SystemDesCipher cipher_;
    sim::RecordingSleeper sleeper_;
    test::FakePictureLoader pictures_;
    test::FakeTextMeasurer text_;
    sim::SimTonePlayer tone_;
    sim::SimMicrophone mic_;
    RecordingHost host_;
    std::unique_ptr<TAudioMainForm> form_;
};

TEST_F(MainFormTest, StartsWithTheChipActiveAndSwitchesItOffAtTheEnd) {
    TAudioMainForm& form = Start();
    EXPECT_TRUE(form.Presence().DeviceActive);
    EXPECT_EQ(form.Settings().WritesEnabled, 1);
    EXPECT_EQ(form.Settings().CurrentPage, 1);

    form.ShutdownSequence();
    const Ops ops = Traffic();
    ASSERT_GE(ops.size(), 3u);
    // Shutdown ends with register 0x100 cleared and the device closed.
    EXPECT_EQ(ops[ops.size() - 2], "W 0100=00");
    EXPECT_EQ(ops.back(), "CLOSE");
    ASSERT_GE(extension_.Requests.size(), 3u);
    // The last three extension requests are the room set to 0, its commit, and the speaker field.
    const auto& set = extension_.Requests[extension_.Requests.size() - 3];
    EXPECT_EQ(set.Code, kCodeSetEnvironment);
    EXPECT_EQ(set.Input, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(extension_.Requests[extension_.Requests.size() - 2].Code, kCodeCommitEnvironment);
    // The field reset, switched off.
    const auto& field = extension_.Requests.back();
    EXPECT_EQ(field.Code, kCodeSpeakerVector);
    ASSERT_EQ(field.Input.size(), 72u);
    // Byte 4 of this header is the virtual 7.1 switch, and the floats start at byte 8. An all-zero
    // header means the field is off.
    EXPECT_EQ(std::vector<std::uint8_t>(field.Input.begin(), field.Input.begin() + 8),
              std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(form.Presence().DeviceHandle, nullptr);
    EXPECT_EQ(bus_.OpenHandles(), 0);
}

TEST_F(MainFormTest, WithoutAChipGuardedPressesWarnAndTouchNothing) {
    tree_.Ids.clear();
    TAudioMainForm& form = Start();
    EXPECT_FALSE(form.Presence().DeviceActive);
    // Both presses require the chip, so each gives exactly one warning and changes no setting.
    Click("EQEQENImage");
    Click("PageEffectLabel");
    EXPECT_EQ(host_.warnings.size(), 2u);
    EXPECT_EQ(form.Settings().EqEnabled, 0);
    EXPECT_EQ(form.Settings().CurrentPage, 1);
    EXPECT_TRUE(chip_.Log.empty());
    // Closing needs no chip, so the warning count stays at two.
    Click("CloseImage");  // needs no device
    EXPECT_EQ(host_.warnings.size(), 2u);
    EXPECT_TRUE(host_.hidden);
}

// The LED switch holds line 0 high only while pressed; the tab picture and About open their
// dialogs, and while the LED dialog is up the window does not move.
TEST_F(MainFormTest, TheLedSwitchAndTheSecondaryDialogsAnswerTheirControls) {
    TAudioMainForm& form = Start();
    const Control& ledSwitch = form.Window().Form().Get("LEDImage");
    const std::int32_t x = ledSwitch.Left + 1;
    const std::int32_t y = ledSwitch.Top + 1;
    form.OnPointerPress(x, y, x, y);
    // The switch answers the press itself and again on release. Each access opens the device and
    // closes it afterwards.
    EXPECT_EQ(Traffic(), (Ops{"GPIO-W 01 ff 3c", "CLOSE"}));
    form.OnPointerRelease(x, y, x, y);
    EXPECT_EQ(Traffic(), (Ops{"GPIO-W 00 ff 3c", "CLOSE"}));

    Click("Menu3Label");
    EXPECT_EQ(host_.aboutDialogs, 1);
    Click("PageLEDImage");
    EXPECT_EQ(host_.ledDialogs, 1);
    Click("LogoImage");
    EXPECT_EQ(host_.windowDrags, 1);
    // While the LED dialog holds the pointer, a press on the logo starts no window drag.
    host_.ledShown = true;
    Click("LogoImage");
    EXPECT_EQ(host_.windowDrags, 1);
}

TEST_F(MainFormTest, DraggingABandSliderFollowsThePointerOutsideTheWindowWithinItsTravel) {
    TAudioMainForm& form = Start();
    const Control& slider = form.Window().Form().Get("EQ60HzSliderImage");
    const std::int32_t x = slider.Left + slider.Width / 2;
    const std::int32_t y = slider.Top + slider.Height / 2;
    // The last two arguments are the point as the moves report it, 1000 further along each axis.
    // The drag follows these values, so it keeps working outside the window.
    form.OnPointerPress(x, y, 1000 + x, 1000 + y);
    EXPECT_TRUE(form.Pointer().Drag().Active);
    form.OnPointerMove(1000 + x, 0);  // far above the window
    EXPECT_EQ(slider.Top, form.Window().Skin().EqSliderTop);
    Ops ops = Traffic();
    // At the top of the travel the band is 0x9FF, written low byte first to 0x120 and high byte to
    // 0x121, giving ff then 09.
    EXPECT_EQ(Ops(ops.end() - 3, ops.end()), (Ops{"W 0120=ff", "W 0121=09", "CLOSE"}));
    form.OnPointerMove(1000 + x, 5000);  // far below
    ops = Traffic();
    // At the bottom it is 0x200, written as 00 then 02. The first band's offset then equals the
    // whole travel, because offsets are counted down from the top.
    EXPECT_EQ(Ops(ops.end() - 3, ops.end()), (Ops{"W 0120=00", "W 0121=02", "CLOSE"}));
    EXPECT_EQ(form.Eq().SliderOffsets[0][0], form.Window().Skin().EqSliderTravel);
    form.OnPointerRelease(x, 5000, 1000 + x, 5000);
    EXPECT_FALSE(form.Pointer().Drag().Active);
    form.OnPointerMove(1000 + x, 0);
    // Once released, moving the pointer sends nothing.
    EXPECT_TRUE(Traffic().empty());
}

// A screenshot selects its page with the skin applied afresh; the sliders stay where the
// running window put them, not at the skin's design place.
TEST_F(MainFormTest, APageSelectedForAScreenshotShowsTheSlidersWhereTheWindowHasThem) {
    TAudioMainForm& form = Start();
    const Control& bar = form.Window().Form().Get("EQ60HzBarImage");
    const Control& slider = form.Window().Form().Get("EQ60HzSliderImage");
    form.OnPointerPress(bar.Left + bar.Width / 2, bar.Top, 0, 0);
    form.OnPointerRelease(bar.Left + bar.Width / 2, bar.Top, 0, 0);
    // This is the slider's place after the press, which differs from where the skin designed it.
    const std::int32_t shown = slider.Top;
    ASSERT_TRUE(form.SelectPage(1));
    EXPECT_EQ(form.Window().Form().Get("EQ60HzSliderImage").Top, shown);
}

TEST_F(MainFormTest, APressAtTheTopOfABarPutsTheSliderAtTheTopOfItsTravel) {
    TAudioMainForm& form = Start();
    const Control& bar = form.Window().Form().Get("EQ60HzBarImage");
    const Control& slider = form.Window().Form().Get("EQ60HzSliderImage");
    // The press at the bar's top puts the slider's centre at or above the travel's top, so the
    // slider has to clamp.
    ASSERT_LE(bar.Top - slider.Height / 2, form.Window().Skin().EqSliderTop);
    form.OnPointerPress(bar.Left + bar.Width / 2, bar.Top, 0, 0);
    form.OnPointerRelease(bar.Left + bar.Width / 2, bar.Top, 0, 0);
    EXPECT_EQ(slider.Top, form.Window().Skin().EqSliderTop);
    // A press on the bar only jumps the slider there and starts no drag.
    EXPECT_FALSE(form.Pointer().Drag().Active);
    const Ops ops = Traffic();
    EXPECT_EQ(Ops(ops.end() - 3, ops.end()), (Ops{"W 0120=ff", "W 0121=09", "CLOSE"}));
}

TEST_F(MainFormTest, TheEffectPageSendsTheChosenRoom) {
    TAudioMainForm& form = Start();
    Click("PageEffectLabel");
    EXPECT_EQ(form.Settings().CurrentPage, 2);
    EXPECT_TRUE(form.Window().Form().Get("EffectButtonBathroomImage").Visible);
    Click("EffectButtonBathroomImage");
    EXPECT_EQ(form.Settings().CurrentEffect, 3);
    ASSERT_EQ(extension_.Requests.size(), 2u);
    EXPECT_EQ(extension_.Requests[0].Code, kCodeSetEnvironment);
    // The Bathroom room is effect 3 and is sent as 2. The environment number is the effect minus
    // one, so effects 1 to 5 become 0 to 4.
    EXPECT_EQ(extension_.Requests[0].Input, (std::vector<std::uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(extension_.Requests[1].Code, kCodeCommitEnvironment);
    EXPECT_EQ(extension_.Requests[1].Input, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST_F(MainFormTest, EqEnableLeavesTheEngineAloneWhile3dKeepsItOn) {
    TAudioMainForm& form = Start();
    Click("EQ3DENImage");
    EXPECT_EQ(form.Settings().Enabled3D, 1);
    Traffic();
    Click("EQEQENImage");
    EXPECT_EQ(form.Settings().EqEnabled, 1);
    // With 3D already on, enabling the equalizer writes nothing to the engine register 0x100.
    for (const std::string& op : Traffic()) {
        EXPECT_EQ(op.find("0100"), std::string::npos) << op;
    }
    EXPECT_FALSE(form.Memory().Eq.Bypass);
}

TEST_F(MainFormTest, ChoosingAPresetLoadsItsSlotAndShowsItsName) {
    TAudioMainForm& form = Start();
    Click("EQS3Image");
    EXPECT_EQ(form.Settings().CurrentPreset, 3);
    EXPECT_EQ(form.Window().Form().Get("SXLabel").Caption,
              form.Window().Form().Get("EQS3Label").Caption);
    const Ops ops = Traffic();
    ASSERT_FALSE(ops.empty());
    // Choosing a preset writes its whole band block, starting at 0x120.
    EXPECT_EQ(ops[0], "W 0120=00");  // the whole block from the slot, band 60 Hz first
}

TEST_F(MainFormTest, TheSpeakerFieldTurnsOnlyWhileAskedAndTheTestToneLeavesItAlone) {
    TAudioMainForm& form = Start();
    // This check has to run before any timers[] read inserts an entry.
    EXPECT_TRUE(host_.timers.empty()) << "an idle window runs a timer";
    Click("PageVirtual7p1Label");
    Click("VirtualClockwiseLabel");
    EXPECT_TRUE(host_.timers[FormTimer::SpeakerMotion]);
    const std::int32_t left = form.Window().Form().Get("VirtualRSImage").Left;
    form.OnTimer(FormTimer::SpeakerMotion);
    // Two ticks are enough to move the rear-right icon and send a new speaker field.
    form.OnTimer(FormTimer::SpeakerMotion);
    EXPECT_NE(form.Window().Form().Get("VirtualRSImage").Left, left);
    EXPECT_EQ(extension_.Requests.back().Code, kCodeSpeakerVector);

    form.BeeCheckBoxClick(true);
    EXPECT_TRUE(host_.timers[FormTimer::Bee]);
    EXPECT_EQ(tone_.Played.back().File.filename(), "bee.wav");
    EXPECT_EQ(tone_.Played.back().Chip, (UsbIds{0xD5F2, 0x9001})) << "the active chip's";
    // While the bee tone plays it holds the field, so the rotation cannot be switched off.
    Click("VirtualClockwiseLabel");  // the test holds the field: nothing changes
    EXPECT_TRUE(host_.timers[FormTimer::SpeakerMotion]);
    form.BeeCheckBoxClick(false);
    // Once the tone has stopped, the same click stops the rotation timer.
    Click("VirtualClockwiseLabel");
    EXPECT_FALSE(host_.timers[FormTimer::SpeakerMotion]);
    EXPECT_FALSE(host_.timers[FormTimer::Bee]);
}

// A skin switch shows the states of the equalizer's controls anew; on another page they stay
// hidden.
TEST_F(MainFormTest, ASkinSwitchOnAnotherPageLeavesNoEqualizerControlBehind) {
    TAudioMainForm& form = Start();
    // Each page is visited in turn. The skin is switched there and switched back before the next
    // page.
    for (const char* tab : {"PageMicLabel", "PageVirtual7p1Label", "PageEffectLabel"}) {
        SCOPED_TRACE(tab);
        Click(tab);
        ASSERT_TRUE(form.SkinMenuClick(1));
        const FormModel& controls = form.Window().Form();
        for (const char* name : {"EQEQENImage", "EQ3DENImage", "EQ60HzSliderImage",
                                 "EQ60HzBarDownImage", "EQS1Image"}) {
            EXPECT_FALSE(controls.Get(name).Visible) << name;
        }
        ASSERT_TRUE(form.SkinMenuClick(0));
    }
}

// Finds the focus entry for a control name. If the name is missing, it records a failure and
// returns the first entry, so the caller still gets a reference.
const InteractiveControl& Interactive(std::string_view control) {
    for (const InteractiveControl& item : InteractiveControls()) {
        if (item.Control == control) {
            return item;
        }
    }
    ADD_FAILURE() << control;
    return InteractiveControls().front();
}

// Each key on a slider is one band write, to its step or the end of the travel; a key that
// cannot move it sends nothing.
TEST_F(MainFormTest, KeysStepAFocusedSliderWithOneWriteEach) {
    TAudioMainForm& form = Start();
    KeyboardControl& keyboard = form.Keyboard();
    const Control& slider = form.Window().Form().Get("EQ60HzSliderImage");
    const SkinTable& skin = form.Window().Skin();
    keyboard.Focus(Interactive("EQ60HzSliderImage"));
    const std::int32_t flat = slider.Top;
    // One key step is the travel divided by 24, rounded to the nearest pixel. With a travel of
    // 120, that is (120 + 12) / 24 = 5.
    const std::int32_t step = (skin.EqSliderTravel + 12) / 24;
    struct Case {
        FormKey Key;
        std::int32_t Top;
        int Writes;
    };
    // Up moves one step up and PageDown moves three steps down. End goes to the top of the travel
    // and Home to the bottom. A key pressed while the slider is already at its end writes nothing.
    const Case cases[] = {
        {FormKey::Up, flat - step, 1},
        {FormKey::PageDown, flat + 3 * step, 1},
        {FormKey::End, skin.EqSliderTop, 1},
        {FormKey::End, skin.EqSliderTop, 0},
        {FormKey::Up, skin.EqSliderTop, 0},
        {FormKey::Home, skin.EqSliderTop + skin.EqSliderTravel, 1},
    };
    for (const Case& c : cases) {
        keyboard.KeyPress(c.Key);
        EXPECT_EQ(slider.Top, c.Top);
        const Ops ops = Traffic();
        // Only the first band's low-byte writes are counted, one for each move.
        EXPECT_EQ(std::count_if(ops.begin(), ops.end(),
                                [](const std::string& op) { return op.starts_with("W 0120="); }),
                  c.Writes);
    }
}

// Focus goes only to what is shown and enabled, and without a chip a step warns instead.
TEST_F(MainFormTest, KeyboardFocusSkipsHiddenControlsAndAStepWithoutAChipWarns) {
    tree_.Ids.clear();
    TAudioMainForm& form = Start();
    KeyboardControl& keyboard = form.Keyboard();
    // The virtual speaker icons sit on a page that is not shown at startup, so none of them may
    // take focus.
    for (const InteractiveControl* item : keyboard.FocusOrder()) {
        const Control* target = Target(form.Window().Form(), *item);
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->Visible && target->Enabled) << item->Control;
        EXPECT_NE(item->Control, "VirtualLImage");
    }
    EXPECT_EQ(keyboard.Focused(), nullptr);
    keyboard.Focus(Interactive("EQ60HzSliderImage"));
    const std::int32_t top = form.Window().Form().Get("EQ60HzSliderImage").Top;
    // The key counts as handled, but without a chip it warns and leaves both the slider and the
    // chip untouched.
    EXPECT_TRUE(keyboard.KeyPress(FormKey::Up));
    EXPECT_EQ(host_.warnings.size(), 1u);
    EXPECT_EQ(form.Window().Form().Get("EQ60HzSliderImage").Top, top);
    EXPECT_TRUE(chip_.Log.empty());
}

// The 60 Hz band of the current preset to the top of its travel, by a press on its bar.
void RaiseFirstBand(TAudioMainForm& form) {
    const Control& bar = form.Window().Form().Get("EQ60HzBarImage");
    form.OnPointerPress(bar.Left + bar.Width / 2, bar.Top, 0, 0);
    form.OnPointerRelease(bar.Left + bar.Width / 2, bar.Top, 0, 0);
}

TEST_F(MainFormTest, AProfileSavedAndLoadedBringsBackTheStoredSettings) {
    TAudioMainForm& form = Start();
    Click("EQS2Image");
    RaiseFirstBand(form);
    Click("EQEQENImage");
    // Moves the left speaker icon by hand, so the test can check that a load puts it back.
    form.Window().Form().Get("VirtualLImage").Left += 7;
    const std::int32_t left = form.Window().Form().Get("VirtualLImage").Left;
    Traffic();

    // The name has no extension, and the save adds .ini to it.
    const std::filesystem::path file = home_ / "Mine";
    host_.choice = file;
    Click("Menu1Image");                                        // Save
    // The first save offers the Vocatra folder under home.
    EXPECT_EQ(host_.offeredFolders.back(), home_ / "Vocatra");  // the user's profile folder
    const std::string saved = test::ReadBytes(home_ / "Mine.ini");
    // Preset 1 is still flat at 0x400, while preset 2 starts with the raised 0x9FF.
    EXPECT_NE(saved.find("[EQ]\nS1=0x400,0x400,0x400,0x400,0x400,1\nS2=0x9FF,"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("[Virtual7ch1]\nC="), std::string::npos);
    EXPECT_NE(saved.find("\n[LED]\nLEDON=1\n"), std::string::npos);
    for (const std::string& op : Traffic()) {
        EXPECT_FALSE(op.starts_with("W 012")) << "a save wrote the equalizer: " << op;
    }
    // Saving leaves the chosen preset as it was.
    EXPECT_EQ(form.Settings().CurrentPreset, 2);

    // These steps change the settings before the load: preset 1 is chosen, the equalizer is
    // switched off again, and the icon is moved back.
    Click("EQS1Image");
    Click("EQEQENImage");
    form.Window().Form().Get("VirtualLImage").Left -= 7;
    host_.choice = home_ / "Mine.ini";
    Click("Menu2Image");  // Load
    EXPECT_EQ(host_.offeredFolders.back(), home_.path()) << "not the last saved profile's folder";
    EXPECT_EQ(form.Settings().EqEnabled, 1);
    // The load brings back the stored values and the equalizer switch, but the preset chosen
    // before the load stays chosen.
    EXPECT_EQ(form.Settings().CurrentPreset, 1);
    EXPECT_EQ(form.Memory().Image.UnpackEqPreset(2).Band[0], 0x9FF);
    EXPECT_EQ(form.Window().Form().Get("VirtualLImage").Left, left);
    EXPECT_TRUE(host_.warnings.empty());
}

// Sorted names, so two listings of the same folder compare equal whatever order the file system
// returns.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes into folders the user may not write: each says once which file and why, and leaves
// the earlier file as it was, with nothing half written beside it.
TEST_F(MainFormTest, AWriteIntoAReadOnlyFolderSaysWhichFileAndWhyOnce) {
    const std::filesystem::path profiles = home_ / "Vocatra";
    const std::filesystem::path mine = home_ / "locked" / "Mine.ini";
    struct Case {
        const char* name;
        std::filesystem::path file;  // there before, in a folder made read-only
        std::function<std::vector<std::u16string>(TAudioMainForm&)> act;
    };
    // Takes the warnings gathered so far and leaves the list empty for the next case.
    const auto warnings = [this] { return std::exchange(host_.warnings, {}); };
    const Case cases[] = {
        {"a language chosen", profiles / "AudioConfig.cfg",
         [&](TAudioMainForm& form) {
             EXPECT_TRUE(form.LanguageMenuClick(1));
             return warnings();
         }},
        {"a profile saved", mine,
         [&](TAudioMainForm&) {
             host_.choice = mine;
             Click("Menu1Image");
             return warnings();
         }},
        {"where the saved profile went", profiles / "AudioConfig.cfg",
         [&](TAudioMainForm&) {
             host_.choice = home_ / "Mine.ini";
             Click("Menu1Image");
             return warnings();
         }},
        {"the last profile at exit", profiles / "LastProfile.ini",
         [](TAudioMainForm& form) {
             // Shutdown returns its single message instead of showing it, so the case reads it
             // from there.
             const auto said = form.ShutdownSequence();
             return said ? std::vector<std::u16string>{*said} : std::vector<std::u16string>{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAudioMainForm& form = Start();
        std::filesystem::create_directories(c.file.parent_path());
        test::WriteBytes(c.file, "[Earlier]\nkept=1\n");
        const std::vector<std::string> before = FolderEntries(c.file.parent_path());
        ::chmod(c.file.parent_path().c_str(), 0555);
        std::vector<std::u16string> said;
        {
            const test::FilePermissionsObeyed obeyed;
            said = c.act(form);
        }
        ::chmod(c.file.parent_path().c_str(), 0755);
        ASSERT_EQ(said.size(), 1u);
        // In the language on screen: German once the language was switched.
        EXPECT_NE(said[0].find(u"'" + FromPath(c.file) + u"'"), std::u16string::npos);
        EXPECT_TRUE(said[0].ends_with(u": Permission denied.")) << Utf16ToUtf8(said[0]);
        EXPECT_EQ(test::ReadBytes(c.file), "[Earlier]\nkept=1\n");
        // The same entries as before means no temporary file is left beside the earlier one.
        EXPECT_EQ(FolderEntries(c.file.parent_path()), before);
    }
}

// The registers that hold what the user set: the engine, the equalizer block and the 3D
// effect's switch and levels.
std::vector<std::uint8_t> SettingRegisters(const sim::VirtualChip& chip) {
    // Fourteen bytes in all: the engine register, five bands of two bytes each at 0x120 to 0x129,
    // and the three registers from 0x18A to 0x18C.
    std::vector<std::uint8_t> held = {chip.Registers[0x100]};
    for (std::size_t address = 0x120; address <= 0x129; ++address) {
        held.push_back(chip.Registers[address]);
    }
    for (std::size_t address = 0x18A; address <= 0x18C; ++address) {
        held.push_back(chip.Registers[address]);
    }
    return held;
}

// A chip that loses power forgets every register: after it comes back, plugged in again or
// woken with the system, it holds the user's settings again and the driver extension has the
// room and the speaker field.
TEST_F(MainFormTest, AChipThatForgotItsRegistersGetsTheSettingsBack) {
    TAudioMainForm& form = Start();
    sim::SimResumeWatch resumes;
    form.FollowResumes(resumes);
    Click("EQS2Image");
    RaiseFirstBand(form);
    Click("EQEQENImage");
    Click("EQ3DENImage");
    Click("PageEffectLabel");
    Click("EffectButtonBathroomImage");
    Click("PageVirtual7p1Label");
    Click("VirtualENLabel");
    // This snapshot of the user's settings is what each return of the chip must restore.
    const std::vector<std::uint8_t> set = SettingRegisters(chip_);
    ASSERT_EQ(set[0], 0x04);  // the engine is on
    const sim::ExtensionRequest field = extension_.Requests.back();
    ASSERT_EQ(field.Code, kCodeSpeakerVector);
    ASSERT_EQ(field.Input[4], 1);  // virtual 7.1 on

    // Stands for a power loss. Every register is zeroed and the logs are cleared, so only what the
    // recovery sends gets checked.
    const auto forget = [this] {
        chip_.Registers.fill(0);
        chip_.Log.clear();
        extension_.Requests.clear();
    };
    const auto expectSettingsBack = [&] {
        EXPECT_EQ(SettingRegisters(chip_), set);
        const Ops ops = Traffic();
        ASSERT_GE(ops.size(), 3u);
        // The LED line is handled last, after the registers.
        EXPECT_EQ(Ops(ops.end() - 3, ops.end()), (Ops{"GPIO-REQ", "GPIO-R 00", "CLOSE"}))
            << "the LED line comes last";
        ASSERT_GE(extension_.Requests.size(), 3u);
        const auto last = extension_.Requests.end() - 3;
        EXPECT_EQ(last[0].Code, kCodeSetEnvironment);
        // The Bathroom room again (2), its commit, and the same speaker field byte for byte.
        EXPECT_EQ(last[0].Input, (std::vector<std::uint8_t>{2, 0, 0, 0}));
        EXPECT_EQ(last[1].Code, kCodeCommitEnvironment);
        EXPECT_EQ(last[2].Code, kCodeSpeakerVector);
        EXPECT_EQ(last[2].Input, field.Input);
        EXPECT_EQ(form.Settings().CurrentPage, 4) << "the window stays as it was";
    };

    // Unplugged and plugged in again: the arrival's own sequence, then the settings.
    forget();
    bus_.Remove("/dev/hidraw0");
    tree_.Ids.clear();
    // The chip leaves the bus and the tree before its removal event is raised, as a real unplug
    // would.
    monitor_.Raise({DeviceEventKind::Removal, std::u16string(kHidInterfaceClass),
                    u"HID#VID_D5F2&PID_9001#/devices/usb1/1-1/1-1:1.3/hidraw0"});
    Settle();
    ASSERT_FALSE(form.Presence().DeviceActive);
    bus_.Add("/dev/hidraw0", chip_);
    tree_.Ids = {u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00"};
    // One plug, an event per interface and node: one arrival sequence.
    for (const char16_t* path : {u"USB#if0", u"USB#if1", u"USB#if3", u"HID#hidraw0"}) {
        monitor_.Raise({DeviceEventKind::Arrival, u"{usb_interface}", path});
    }
    // The service, quicker than the panel, has its socket in place before the arrival settles;
    // the panel's wake-up for it comes after.
    channelEvents_.Raise({ChannelEventKind::Appeared, u"\\\\.\\Class#VocatraExtension&D5F2&9001"});
    Settle();
    form.OnChannelEvents();
    ASSERT_TRUE(form.Presence().DeviceActive);
    // The log was cleared by forget, so exactly one environment request proves that four arrival
    // events and a channel event led to one sequence.
    EXPECT_EQ(std::count_if(extension_.Requests.begin(), extension_.Requests.end(),
                            [](const auto& r) { return r.Code == kCodeSetEnvironment; }),
              1);
    expectSettingsBack();

    // Asleep with the system while it stayed plugged in.
    forget();
    resumes.Resume();
    expectSettingsBack();

    // Woken while the chip is away: nothing to send it.
    forget();
    // Here the chip stays on the bus and only the event is raised. The settle marks it inactive
    // anyway.
    monitor_.Raise({DeviceEventKind::Removal, std::u16string(kHidInterfaceClass),
                    u"HID#VID_D5F2&PID_9001#/devices/usb1/1-1/1-1:1.3/hidraw0"});
    Settle();
    // Cleared after the settle, so only what the resume sends is checked.
    chip_.Log.clear();
    resumes.Resume();
    EXPECT_TRUE(chip_.Log.empty());
    EXPECT_TRUE(extension_.Requests.empty());
}

TEST_F(MainFormTest, TheLastProfileSurvivesARestartAndABrokenOneStillStarts) {
    {
        TAudioMainForm& form = Start();
        Click("EQS3Image");
        RaiseFirstBand(form);
        // The shutdown writes the last profile that the next Start reads.
        form.ShutdownSequence();
    }
    TAudioMainForm& again = Start();
    EXPECT_EQ(again.Memory().Image.UnpackEqPreset(3).Band[0], 0x9FF);
    EXPECT_FALSE(again.TakeStartUpWarning());

    const std::filesystem::path last = home_ / "Vocatra" / "LastProfile.ini";
    std::string text = test::ReadBytes(last);
    // Replaces the eight characters S2=0x400 with a value that is not hex. This relies on preset 2
    // still holding its first band at 0x400.
    text.replace(text.find("S2=0x400"), 8, "S2=0x4G0");
    test::WriteBytes(last, text);
    TAudioMainForm& broken = Start();
    const auto warning = broken.TakeStartUpWarning();
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find(u"LastProfile.ini"), std::u16string::npos);
    EXPECT_NE(warning->find(u"'0x4G0' is not a valid integer value"), std::u16string::npos);
    // Preset 1 comes before the bad key, so its values are already applied when the read stops.
    EXPECT_EQ(broken.Memory().Image.UnpackEqPreset(1).Band[0], 0x400) << "applied before the fault";
}

// A last profile that cannot be read at all is set aside, said once, and the exit saves the
// settings anew in its place; kept, it would be warned about at every start while every exit's
// save failed on it.
TEST_F(MainFormTest, AnUnreadableLastProfileIsSetAsideAndSavedAnew) {
    const std::filesystem::path last = home_ / "Vocatra" / "LastProfile.ini";
    // The set-aside name is the full file name with .unreadable added.
    std::filesystem::path aside = last;
    aside += ".unreadable";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"too large",
         [&] {
             test::WriteBytes(last, "[EQ]\n");
             // At 17 MB the file is just over the 16 MB limit the reader sets.
             std::filesystem::resize_file(last, 17 * 1024 * 1024);
         },
         "it is larger than 16 MB"},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(last.c_str(), 0600), 0); },
         "it is not a regular file"},
        {"a folder", [&] { std::filesystem::create_directory(last); }, "it is not a regular file"},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", last); },
         "it is not a regular file"},
        {"a link to itself", [&] { std::filesystem::create_symlink(last.filename(), last); }, ""},
    };
    std::filesystem::create_directories(last.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const auto warning = Start().TakeStartUpWarning();
        ASSERT_TRUE(warning);
        EXPECT_TRUE(warning->starts_with(u"Vocatra could not read its last settings '" +
                                         FromPath(last) + u"' (" + Utf8ToUtf16(c.reason)))
            << Utf16ToUtf8(*warning);
        EXPECT_TRUE(warning->ends_with(u") and set the file aside as '" + FromPath(aside) + u"'."))
            << Utf16ToUtf8(*warning);
        // symlink_status counts a moved link as present even though it points nowhere.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside)));

        // The exit saves without a warning and leaves a regular file where the unreadable one
        // stood.
        EXPECT_FALSE(form_->ShutdownSequence());
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(last)));
        EXPECT_FALSE(Start().TakeStartUpWarning()) << "told once";
        // Both paths are cleared for the next case. remove_all also handles the folder case.
        std::filesystem::remove(last);
        std::filesystem::remove_all(aside);
    }
}

TEST_F(MainFormTest, ALoadedProfileStopsAtItsFirstBadValueWithTheMessage) {
    TAudioMainForm& form = Start();
    test::WriteBytes(home_ / "bad.ini",
                     "[EQ]\nS1=0x500,0x400,0x400,0x400,0x400,0\nS2=12,x\n[LED]\nLEDON=0\n");
    host_.choice = home_ / "bad.ini";
    Click("Menu2Image");
    // The message gives the bad text, the key, the section and the file.
    EXPECT_EQ(host_.warnings,
              std::vector<std::u16string>{
                  u"'x' is not a valid integer value (key \"S2\" of section [EQ] in '" +
                  FromPath(home_ / "bad.ini") + u"')"});
    EXPECT_EQ(form.Memory().Image.UnpackEqPreset(1).Band[0], 0x500);
    // LEDON=0 comes after the fault, so it is never read and LedOn keeps its earlier 1.
    EXPECT_EQ(form.Settings().LedOn, 1) << "read past the fault";

    host_.choice.reset();  // cancelled: nothing happens
    Click("Menu2Image");
    // A cancelled choice shows nothing and applies nothing.
    EXPECT_EQ(host_.warnings.size(), 1u);
}

// The bytes of a text as UTF-32 little-endian with its byte-order mark.
std::string Utf32WithMark(std::string_view text) {
    // The byte-order mark for UTF-32 little-endian. Each following character is one byte and three
    // zeros, which is right only for ASCII text.
    std::string bytes("\xFF\xFE\0\0", 4);
    for (const char c : text) {
        bytes += std::string{c, '\0', '\0', '\0'};
    }
    return bytes;
}

// A file that is no profile, or that cannot be read, is named with what is wrong with it, and
// nothing of it is applied.
TEST_F(MainFormTest, ALoadThatCannotServeNamesTheFileAndWhy) {
    const std::filesystem::path file = home_ / "odd.ini";
    const std::u16string name = u"'" + FromPath(file) + u"'";
    // Loaded as it stands, this would set preset 1's first band to 0x9FF. The check below expects
    // it to stay at 0x400.
    const std::string profile = "[EQ]\nS1=0x9FF,0x400,0x400,0x400,0x400,1\n";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::u16string says;
    };
    const Case cases[] = {
        {"binary",
         [&] {
             test::WriteBytes(file, std::string("\x7f"
                                                "ELF\x02\x01\x01\0\0\xff\n\x90",
                                                12));
         },
         name + u" is not a Vocatra profile."},
        {"all NUL", [&] { test::WriteBytes(file, std::string(4096, '\0')); },
         name + u" is not a Vocatra profile."},
        {"UTF-32", [&] { test::WriteBytes(file, Utf32WithMark(profile)); },
         name + u" is not a Vocatra profile."},
        {"over 16 MB",
         [&] {
             test::WriteBytes(file, profile);
             std::filesystem::resize_file(file, 17 * 1024 * 1024);
         },
         u"Cannot read the profile " + name + u": it is larger than 16 MB."},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         u"Cannot read the profile " + name + u": it is not a regular file."},
    };
    TAudioMainForm& form = Start();
    host_.choice = file;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's file first. mkfifo fails on a path that already exists.
        std::filesystem::remove(file);
        c.make();
        Click("Menu2Image");
        EXPECT_EQ(host_.warnings, std::vector<std::u16string>{c.says});
        host_.warnings.clear();
        EXPECT_EQ(form.Memory().Image.UnpackEqPreset(1).Band[0], 0x400) << "applied";
    }
}

TEST_F(MainFormTest, OddProfilesLoadByTheConversionRulesOrSayWhatIsWrong) {
    const std::string rest =
        "[Effect]\nCurrentEffect=2\n[Virtual7ch1]\n7ch1EN=0\nL=1,2\nR=3,4\nC=5,6\n"
        "SUB=7,8\nLS=9,10\nRS=11,12\nLB=13,14\nRB=415,216\n";
    const std::string presets =
        "[EQ]\nS1=0x401,1024,0x400,0x400,0x400,0\nS2=0x400,0x400,0x400,"
        "0x400,0x400,0,extra\nS3=1,2,3,4,5,0\nS4=0x7FFFF,0,0,0,0,0\n";
    struct Case {
        const char* name;
        std::string bytes;  // empty: a folder stands in the file's place
        std::u16string warning;
    };
    const Case cases[] = {
        {"hex, decimal, an extra field, a value out of range", presets + rest, u""},
        {"no [LED] is fine, a missing key is not", presets + "[Effect]\n",
         u"'' is not a valid integer value"},
        {"UTF-16 with its mark",
         test::Utf16WithMark(std::u16string(presets.begin(), presets.end()) +
                                 std::u16string(rest.begin(), rest.end()),
                             false),
         u""},
        {"a folder", "", u"Cannot read the profile"},
    };
    TAudioMainForm& form = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.warnings.clear();
        // The file name comes from the first six characters of the case name, such as "hex, d" or
        // "UTF-16", so each case gets its own file.
        const std::filesystem::path file = home_ / (std::string(c.name).substr(0, 6) + ".ini");
        if (c.bytes.empty()) {
            std::filesystem::create_directory(file);
        } else {
            test::WriteBytes(file, c.bytes);
        }
        host_.choice = file;
        Click("Menu2Image");
        if (c.warning.empty()) {
            // gtest builds the message only on failure, and failure means the list is not empty,
            // so front() only runs on a non-empty list.
            EXPECT_TRUE(host_.warnings.empty()) << Utf16ToUtf8(host_.warnings.front());
            EXPECT_EQ(form.Memory().Image.UnpackEqPreset(1).Band[0], 0x401);
            EXPECT_EQ(form.Memory().Image.UnpackEqPreset(1).Band[1], 1024);
            // 0x7FFFF is clamped to 0xFFF, the largest twelve-bit value.
            EXPECT_EQ(form.Memory().Image.UnpackEqPreset(4).Band[0], 0xFFF)
                << "twelve bits at most";
            EXPECT_EQ(form.Window().Form().Get("VirtualRBImage").Top, 216);
        } else {
            ASSERT_EQ(host_.warnings.size(), 1u);
            EXPECT_TRUE(host_.warnings[0].starts_with(c.warning)) << Utf16ToUtf8(host_.warnings[0]);
        }
    }
}

// The last request of a kind the driver extension received.
const sim::ExtensionRequest& LastRequest(const sim::VirtualExtension& extension,
                                         std::uint32_t code) {
    // Searches from the newest request backwards, so the latest one of that code wins.
    const auto found =
        std::find_if(extension.Requests.rbegin(), extension.Requests.rend(),
                     [code](const sim::ExtensionRequest& r) { return r.Code == code; });
    EXPECT_NE(found, extension.Requests.rend()) << "no request " << code;
    return *found;
}

float SentFloat(const sim::ExtensionRequest& field, std::size_t index) {
    // The float at that index sits at byte 8 + 4 × index and is read as a little-endian word. For
    // example, index 8 is at byte 40.
    return std::bit_cast<float>(GetU32(field.Input, 8 + 4 * index));
}

// A profile with every key as the running window saves it, with one line replaced.
std::string WithLine(std::string profile, const std::string& key, const std::string& line) {
    // Searching for the newline and the equals sign matches the key only as a whole line start.
    // That way, L does not match LB, and the key cannot be on the first line.
    const std::size_t at = profile.find("\n" + key + "=");
    EXPECT_NE(at, std::string::npos) << key;
    profile.replace(at + 1, profile.find('\n', at + 1) - at - 1, line);
    return profile;
}

// Values beyond their range, from a hostile or damaged profile, reach the chip and the driver
// extension as the nearest valid ones, and the next save writes those back.
TEST_F(MainFormTest, ValuesOutOfRangeAreTakenAsTheNearestValidOnes) {
    TAudioMainForm& form = Start();
    // The saved profile is the baseline each case starts from, with only one line made hostile.
    host_.choice = home_ / "saved.ini";
    Click("Menu1Image");
    const std::string saved = test::ReadBytes(home_ / "saved.ini");
    const Control& field = form.Window().Form().Get("VirtualPicImage");
    const Control& left = form.Window().Form().Get("VirtualLImage");
    const auto environment = [this](std::uint8_t sent) {
        return [this, sent] {
            EXPECT_EQ(LastRequest(extension_, kCodeSetEnvironment).Input,
                      (std::vector<std::uint8_t>{sent, 0, 0, 0}));
        };
    };
    const auto enable = [this](std::uint8_t sent) {
        return
            [this, sent] { EXPECT_EQ(LastRequest(extension_, kCodeSpeakerVector).Input[4], sent); };
    };
    // Checks the second-last operation, the one just before CLOSE.
    const auto led = [this](const char* last) {
        return [this, last] {
            const Ops ops = Traffic();
            ASSERT_GE(ops.size(), 2u);
            EXPECT_EQ(ops[ops.size() - 2], last);
        };
    };
    // The icon at a corner of the field, heard from that side with a gain above nothing.
    const auto corner = [&](bool topLeft) {
        return [&, topLeft] {
            EXPECT_EQ(left.Left, topLeft ? field.Left : field.Left + field.Width - left.Width);
            EXPECT_EQ(left.Top, topLeft ? field.Top : field.Top + field.Height - left.Height);
            const sim::ExtensionRequest& sent = LastRequest(extension_, kCodeSpeakerVector);
            EXPECT_GT(SentFloat(sent, 0), 0.0f);
            EXPECT_TRUE(std::isfinite(SentFloat(sent, 0)));
            const float angle = SentFloat(sent, 8);
            // The bounds separate the two corners: the angle from the top-left lies between 1.6
            // and 3.1, and from the bottom-right between 4.8 and 6.2.
            EXPECT_TRUE(topLeft ? angle > 1.6f && angle < 3.1f : angle > 4.8f && angle < 6.2f)
                << angle;
        };
    };
    // These are where the icon stands at the field's top-left and bottom-right, written as a
    // profile would hold them.
    const std::string corners[] = {std::to_string(field.Left) + "," + std::to_string(field.Top),
                                   std::to_string(field.Left + field.Width - left.Width) + "," +
                                       std::to_string(field.Top + field.Height - left.Height)};
    struct Case {
        std::string key;
        std::string given;
        std::string written;
        std::function<void()> expectSent;
    };
    const Case cases[] = {
        {"CurrentEffect", "-2147483648", "1", environment(0)},
        {"CurrentEffect", "2147483647", "5", environment(4)},
        {"CurrentEffect", "99", "5", environment(4)},
        {"CurrentEffect", "-1", "1", environment(0)},
        {"7ch1EN", "-1", "0", enable(0)},
        {"7ch1EN", "2147483647", "1", enable(1)},
        {"LEDON", "-2147483648", "0", led("GPIO-W 00 ff 3c")},
        {"LEDON", "7", "1", led("GPIO-R 00")},
        {"L", "-2147483648,-2147483648", corners[0], corner(true)},
        {"L", "2147483647,2147483647", corners[1], corner(false)},
        {"S1", "0x7FFFFFFF,-5,0x400,0x400,0x400,-9", "0xFFF,0x0,0x400,0x400,0x400,0", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + "=" + c.given);
        test::WriteBytes(home_ / "hostile.ini", WithLine(saved, c.key, c.key + "=" + c.given));
        host_.choice = home_ / "hostile.ini";
        // Drops the earlier traffic, so the LED check sees this load's operations.
        Traffic();
        Click("Menu2Image");
        EXPECT_TRUE(host_.warnings.empty()) << Utf16ToUtf8(host_.warnings.front());
        c.expectSent();
        // A second save shows the clamped value rather than the given one.
        host_.choice = home_ / "again.ini";
        Click("Menu1Image");
        const std::string again = test::ReadBytes(home_ / "again.ini");
        EXPECT_NE(again.find("\n" + c.key + "=" + c.written + "\n"), std::string::npos) << again;
    }
    // Beyond 32 bits a value is no integer at all: the load stops there and says where.
    test::WriteBytes(home_ / "hostile.ini",
                     WithLine(saved, "CurrentEffect", "CurrentEffect=99999999999"));
    host_.choice = home_ / "hostile.ini";
    Click("Menu2Image");
    ASSERT_EQ(host_.warnings.size(), 1u);
    EXPECT_EQ(host_.warnings[0],
              u"'99999999999' is not a valid integer value (key "
              u"\"CurrentEffect\" of section [Effect] in '" +
                  FromPath(home_ / "hostile.ini") + u"')");
}

// A profile stopped by its third speaker line keeps the two lines before it, on screen and in
// what the driver extension hears.
TEST_F(MainFormTest, AStoppedProfileKeepsTheSpeakerLinesBeforeTheBadOne) {
    TAudioMainForm& form = Start();
    host_.choice = home_ / "saved.ini";
    Click("Menu1Image");
    const FormModel& icons = form.Window().Form();
    const std::int32_t centreTop = icons.Get("VirtualCImage").Top;
    const std::int32_t centreLeft = icons.Get("VirtualCImage").Left;
    std::string profile = test::ReadBytes(home_ / "saved.ini");
    profile = WithLine(profile, "L", "L=430,170");
    profile = WithLine(profile, "R", "R=600,330");
    // L and R are valid and come before C, whose second value is not a number.
    profile = WithLine(profile, "C", "C=500,x");
    test::WriteBytes(home_ / "stopped.ini", profile);
    host_.choice = home_ / "stopped.ini";
    Click("Menu2Image");
    ASSERT_EQ(host_.warnings.size(), 1u);
    EXPECT_TRUE(
        host_.warnings[0].starts_with(u"'x' is not a valid integer value (key \"C\" of "
                                      u"section [Virtual7ch1]"))
        << Utf16ToUtf8(host_.warnings[0]);
    EXPECT_EQ(icons.Get("VirtualLImage").Left, 430);
    EXPECT_EQ(icons.Get("VirtualRImage").Top, 330);
    // The centre icon keeps its place from before the load.
    EXPECT_EQ(icons.Get("VirtualCImage").Left, centreLeft);
    EXPECT_EQ(icons.Get("VirtualCImage").Top, centreTop);
    SpeakerState scratch{};
    // The field recomputed from the icons now shown equals the last one sent. This shows the
    // driver extension heard the applied L and R.
    const SpeakerVector shown = form.Speakers().ComputeSpeakerVector(scratch);
    const sim::ExtensionRequest& sent = LastRequest(extension_, kCodeSpeakerVector);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(SentFloat(sent, i), shown[i]) << i;
    }
}

}  // namespace
}  // namespace vocatra

namespace vocatra {
namespace {

class MainFormMicrophoneTest : public MainFormTest {
  protected:
    // The simulated recording device answers with the chip's ids, a gain of 40 and the boost on.
    MainFormMicrophoneTest() {
        mic_.Device = UsbIds{0xD5F2, 0x9001};
        mic_.GainPercent = 40;
        mic_.Boost = 1;
    }

    // Counts the microphone requests of one kind.
    std::size_t Reads(MicOperation operation) const {
        return std::count_if(mic_.Requests.begin(), mic_.Requests.end(),
                             [operation](const MicRequest& r) { return r.Operation == operation; });
    }
};

TEST_F(MainFormMicrophoneTest, StartUpReadsTheMicrophoneAndTheMicTabAloneRecords) {
    TAudioMainForm& form = Start();
    EXPECT_TRUE(form.Presence().MicStateKnown);
    EXPECT_EQ(form.Settings().MicGainPercent, 40);
    EXPECT_EQ(form.Settings().MicBoost, 1);
    EXPECT_EQ(form.Window().Form().Get("MicValueLabel").Caption, u"40");
    EXPECT_FALSE(mic_.Recording);
    // Read once the equalizer page shows: the microphone's buttons stay on their own page.
    EXPECT_FALSE(form.Window().Form().Get("MicBoostImage").Visible);
    EXPECT_FALSE(form.Window().Form().Get("MicMuteImage").Visible);

    Click("PageMicLabel");
    EXPECT_TRUE(form.Window().Form().Get("MicSliderImage").Visible);
    EXPECT_TRUE(mic_.Recording);
    EXPECT_TRUE(mic_.Watched);
    // A second click on the tab already shown leaves the capture open.
    Click("PageMicLabel");
    EXPECT_TRUE(form.Mic().CaptureOpen());
    Click("PageEQLabel");
    // Leaving the page stops both the recording and the watching.
    EXPECT_FALSE(mic_.Recording);
    EXPECT_FALSE(mic_.Watched);

    mic_.Mute = 1;  // muted elsewhere while the page was away: seen when it shows again
    Click("PageMicLabel");
    EXPECT_EQ(form.Settings().MicMute, 1);
}

// A screenshot's page comes with the skin applied afresh: the gain slider stands at the value
// its box shows, not at the skin's design place.
TEST_F(MainFormMicrophoneTest, APageSelectedForAScreenshotShowsTheGainSliderAtItsValue) {
    TAudioMainForm& form = Start();
    ASSERT_TRUE(form.SelectPage(3));
    const SkinTable& skin = form.Window().Skin();
    EXPECT_EQ(form.Window().Form().Get("MicValueLabel").Caption, u"40");
    // The slider stands a share of the travel below its top, in proportion to the missing gain.
    // With a travel of 100 and gain 40, that is the top plus 60.
    EXPECT_EQ(form.Window().Form().Get("MicSliderImage").Top,
              skin.MicSliderTop + skin.MicSliderTravel - 40 * skin.MicSliderTravel / 100);
}

TEST_F(MainFormMicrophoneTest, BoostMuteAndTheGainSliderReachTheDevice) {
    TAudioMainForm& form = Start();
    Click("PageMicLabel");
    Click("MicBoostImage");
    Click("MicMuteLabel");
    // Both were clicked once: the boost went from 1 to 0, and the mute went on.
    EXPECT_EQ(mic_.Boost, 0);
    EXPECT_EQ(mic_.Mute, 1);

    const Control& slider = form.Window().Form().Get("MicSliderImage");
    const SkinTable& skin = form.Window().Skin();
    const std::int32_t x = slider.Left + slider.Width / 2;
    const std::int32_t y = slider.Top + slider.Height / 2;
    form.OnPointerPress(x, y, 1000 + x, 1000 + y);
    form.OnPointerMove(1000 + x, 0);  // far above the window
    EXPECT_EQ(mic_.GainPercent, 100);
    EXPECT_EQ(slider.Top, skin.MicSliderTop);
    // The press was at 1000 + y, so moving a whole travel further down reaches the bottom and gain
    // 0.
    form.OnPointerMove(1000 + x, 1000 + y + skin.MicSliderTravel);
    EXPECT_EQ(mic_.GainPercent, 0);
    EXPECT_EQ(form.Window().Form().Get("MicValueLabel").Caption, u"0");
    form.OnPointerRelease(x, 0, 1000 + x, 0);

    const Control& bar = form.Window().Form().Get("MicBarImage");
    Click("MicBarImage");
    // The click puts the slider's centre at the bar's centre. The gain is the remaining distance
    // to the bottom of the travel, as a percentage of the travel, rounded down.
    EXPECT_EQ(mic_.GainPercent, (skin.MicSliderTop + skin.MicSliderTravel -
                                 (bar.Top + bar.Height / 2 - slider.Height / 2)) *
                                    100 / skin.MicSliderTravel);
}

TEST_F(MainFormMicrophoneTest, MicBoostWithoutGainControlSaysWhyInTheWindowsLanguage) {
    mic_.HasBoost = false;
    TAudioMainForm& form = Start();
    Click("PageMicLabel");
    Click("MicBoostImage");
    const std::u16string text = form.Window().LanguageText(u"LabelMicNoBoost");
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(host_.warnings, std::vector<std::u16string>{text});
    // With no boost control, the setting reads 0 even though the simulated device holds a boost of
    // 1.
    EXPECT_EQ(form.Settings().MicBoost, 0);
}

TEST_F(MainFormMicrophoneTest, ArrivalsReadUntilKnownAndASkinSwitchReadsAgain) {
    mic_.Device.reset();  // the chip's recording device is not there yet
    TAudioMainForm& form = Start();
    EXPECT_FALSE(form.Presence().MicStateKnown);
    // The gain stays 0 until a read succeeds.
    EXPECT_EQ(form.Settings().MicGainPercent, 0);

    mic_.Device = UsbIds{0xD5F2, 0x9001};
    monitor_.Raise({DeviceEventKind::Arrival, u"{sound}", u"USB#whatever"});
    Settle();
    EXPECT_TRUE(form.Presence().MicStateKnown);
    EXPECT_EQ(form.Settings().MicGainPercent, 40);
    mic_.Requests.clear();
    monitor_.Raise({DeviceEventKind::Arrival, u"{sound}", u"USB#whatever"});
    Settle();
    // Once the state is known, a further arrival reads nothing.
    EXPECT_TRUE(mic_.Requests.empty());

    mic_.GainPercent = 55;
    mic_.Mute = 1;
    mic_.HasBoost = false;  // as most microphones: the mute is read all the same
    ASSERT_TRUE(form.SkinMenuClick(0));
    // The skin switch reads the gain exactly once, and the mute is read even when there is no
    // boost control.
    EXPECT_EQ(Reads(MicOperation::ReadGain), 1u);
    EXPECT_EQ(form.Window().Form().Get("MicValueLabel").Caption, u"55");
    EXPECT_EQ(form.Settings().MicMute, 1);
}

}  // namespace
}  // namespace vocatra
