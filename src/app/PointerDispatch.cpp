/*
 * Turns pointer presses, moves and releases on the skinned window into feature calls. A press runs
 * in two passes: PressAtPoint starts a slider or speaker drag, or jumps a slider to a clicked bar,
 * and then Press picks a button, tab or label, stores its name in pressed_ and runs its mouse-down
 * action. Release ends any drag, clicks the stored control only when the pointer is still over it,
 * and runs its mouse-up action. Every drag, keyboard slider moves included, ends in DragTo, which
 * clamps the control and sends the new value.
 */
#include "app/PointerDispatch.h"

#include <algorithm>
#include <array>

#include "common/Diagnostics.h"
#include "features/SliderMath.h"

namespace vocatra {
namespace {

constexpr std::u16string_view kStartServiceCommand =
    u"systemctl --user enable --now vocatra-extension";

// A button that shows a down picture while held and an up picture once let go, with an optional
// label recoloured alongside.
struct MomentaryButton {
    std::int32_t Tag;
    std::string_view Picture;
    std::u16string_view DownKey;
    std::u16string_view UpKey;
    std::string_view Label;
    std::u16string_view ColourKey;
};

constexpr MomentaryButton kMomentaryButtons[] = {
    {0, "CloseImage", u"CloseImageDown", u"CloseImageUp", "", u""},
    {1, "MinimizeImage", u"MinimizeImageDown", u"MinimizeImageUp", "", u""},
    {2, "Menu1Image", u"Menu1ImageDown", u"Menu1ImageUp", "Menu1Label", u"LabelMenu1"},
    {3, "Menu2Image", u"Menu2ImageDown", u"Menu2ImageUp", "Menu2Label", u"LabelMenu2"},
    {4, "Menu3Image", u"Menu3ImageDown", u"Menu3ImageUp", "Menu3Label", u"LabelMenu3"},
    {5, "EQResetImage", u"EQResetImageDown", u"EQResetImageUp", "EQResetLabel", u"LabelEQReset"},
    {6, "D3ResetImage", u"D3ResetImageDown", u"D3ResetImageUp", "D3ResetLabel", u"Label3DReset"},
    {48, "VirtualResetImage", u"VirtualResetDownImage", u"VirtualResetUpImage", "VirtualResetLabel",
     u"Label7ch1Reset"},
};

struct PageTab {
    std::int32_t Tag;
    std::int32_t Index;  // of the tab row, 1 EQ .. 5 Virtual 7.1; 2 is the 3D tab outside it
    std::int32_t Page;   // 0: the page does not change
    std::string_view Picture;
    std::u16string_view DownKey;
    std::u16string_view UpKey;
    std::u16string_view LeftPicture;
    std::string_view Label;
};

// Index picks the picture in the tab row and Page is stored as the settings page, so the 3D tab is
// index 2 yet page 5, and the LED tab, with page 0, leaves the page as it is.
constexpr PageTab kPageTabs[] = {
    {23, 1, 1, "PageEQImage", u"PageEQDownImage", u"PageEQUpImage", u"MainLeftImage1",
     "PageEQLabel"},
    {24, 2, 5, "Page3DImage", u"", u"", u"", "Page3DLabel"},
    {25, 3, 2, "PageEffectImage", u"PageEffectDownImage", u"PageEffectUpImage", u"MainLeftImage2",
     "PageEffectLabel"},
    {26, 4, 3, "PageMicImage", u"PageMicDownImage", u"PageMicUpImage", u"MainLeftImage3",
     "PageMicLabel"},
    {27, 5, 4, "PageVirtual7p1Image", u"PageVirtual7p1DownImage", u"PageVirtual7p1UpImage",
     u"MainLeftImage4", "PageVirtual7p1Label"},
    {228, 0, 0, "PageLEDImage", u"PageLEDDownImage", u"PageLEDUpImage", u"", "PageLEDLabel"},
};

constexpr std::string_view kPageColourKeyLabels[] = {
    "PageEQLabel", "Page3DLabel", "PageEffectLabel", "PageMicLabel", "PageLEDLabel"};

// Pictures whose press moves the window.
constexpr std::string_view kBackgrounds[] = {"MainFormImage", "MainLeftImage", "DeviceActiveImage",
                                             "LogoImage"};

// Tags that act on a press or release of their picture or label; sliders, bars and speaker
// icons are the application-wide handling's.
bool HasButtonAction(std::int32_t tag) {
    // A tag outside these ranges, such as an EQ bar's 131, gets no button action here.
    return (tag >= 0 && tag <= 28) || (tag >= 47 && tag <= 53) || tag == 228;
}

// Presses that need no active device.
bool WorksWithoutDevice(std::int32_t tag) {
    return tag <= 1 || tag == 4 || tag == 14 || tag == 15 || tag == 28 || tag == 49 || tag == 50;
}

const MomentaryButton* FindMomentary(std::int32_t tag) {
    for (const auto& button : kMomentaryButtons) {
        if (button.Tag == tag) {
            return &button;
        }
    }
    return nullptr;
}

const PageTab* FindTab(std::int32_t tag) {
    for (const auto& tab : kPageTabs) {
        if (tab.Tag == tag) {
            return &tab;
        }
    }
    return nullptr;
}

template <std::size_t N>
bool OneOf(std::string_view name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The band of an EQ slider picture, or -1.
int SliderBand(std::string_view name) {
    for (int band = 0; band < 5; ++band) {
        if (EqSliderName(band) == name) {
            return band;
        }
    }
    return -1;
}

// The 3D level slider's Tag, or 0.
std::int32_t D3SliderTag(std::string_view name) {
    for (std::int32_t tag = 34; tag <= 37; ++tag) {
        if (D3SliderName(tag) == name) {
            return tag;
        }
    }
    return 0;
}

}  // namespace

bool PointerDispatch::TestToneRunning() const {
    return p_.Tone.Running();
}

std::u16string PointerDispatch::NoDeviceMessage() const {
    // Why the controls are locked: the chip missing, the driver service not running (with the
    // command that starts it), or the chip closed to this user.
    switch (p_.Window.State().Device) {
        case DeviceState::PresentWithoutDriver:
            // The service message is followed by a blank line and the command that starts the
            // service.
            return p_.Window.LanguageText(u"LabelWarningNoService") + u"\n\n" +
                   std::u16string(kStartServiceCommand);
        case DeviceState::PresentWithoutAccess:
            return p_.Window.LanguageText(u"LabelWarningNoAccess");
        case DeviceState::Active:
        case DeviceState::Absent:
            break;
    }
    return p_.Window.LanguageText(u"LabelWarning");
}

void PointerDispatch::ShowNoDeviceWarning() {
    p_.Host.ShowWarning(NoDeviceMessage());
}

// PressAtPoint runs first so a slider press starts its drag; pressed_ is then reset so a release
// can only click what this press chose.
void PointerDispatch::Press(std::int32_t x, std::int32_t y, std::int32_t screenX,
                            std::int32_t screenY) {
    PressAtPoint(x, y, screenX, screenY);
    pressed_.clear();
    Control* control = p_.Window.Form().ControlAt(x, y);
    if (control == nullptr || !control->Enabled) {
        return;
    }
    // A background picture drags the window instead, except while the LED dialog is shown.
    if (control->Kind == ControlKind::Picture && OneOf(control->Name, kBackgrounds)) {
        if (!p_.Host.LedDialogShown()) {
            p_.Host.StartWindowDrag();
        }
        return;
    }
    // Tag 0 counts only on the close picture, so other controls left at tag 0 get no press.
    if (!HasButtonAction(control->Tag) ||
        (control->Tag == 0 && control->Name != kMomentaryButtons[0].Picture)) {
        return;
    }
    pressed_ = control->Name;
    const bool isLabel = control->Kind == ControlKind::Label;
    // A tab label runs the page switch directly; any other label forwards to the picture sharing
    // its tag, so pressing a caption presses its button.
    if (isLabel && FindTab(control->Tag) != nullptr) {
        OnLabelPageMouseDown(*control);
    } else if (isLabel) {
        if (Control* picture = p_.Window.Form().FindImageByTag(control->Tag)) {
            OnImageMouseDown(*picture);
        }
    } else {
        OnImageMouseDown(*control);
    }
}

// The drag ends on every release unless the LED dialog is shown; pressed_ is emptied before the
// click so each press yields at most one click.
void PointerDispatch::Release(std::int32_t x, std::int32_t y) {
    if (!p_.Host.LedDialogShown()) {
        drag_.Active = false;
        drag_.Control.clear();
    }
    if (pressed_.empty()) {
        return;
    }
    const std::string name = std::exchange(pressed_, {});
    Control* control = p_.Window.Form().Find(name);
    if (control == nullptr) {
        return;
    }
    // A release away from the control skips the click but still runs the mouse-up, so the picture
    // returns to its up state.
    if (control->Contains(x, y)) {
        Click(*control);
    }
    if (control->Kind == ControlKind::Label) {
        if (FindTab(control->Tag) == nullptr) {
            if (Control* picture = p_.Window.Form().FindImageByTag(control->Tag)) {
                OnImageMouseUp(*picture);
            }
        }
    } else {
        OnImageMouseUp(*control);
    }
}

// Actions of a completed click, by tag; the LED tab opens its dialog only from its picture, not
// from its label.
void PointerDispatch::Click(const Control& control) {
    const bool picture = control.Kind == ControlKind::Picture;
    switch (control.Tag) {
        case 0:
            Diagnostic(u"CloseImageClick");
            p_.Host.HideToTray();
            break;
        case 1:
            Diagnostic(u"MinimizeImageClick");
            p_.Host.Minimize();
            break;
        case 5:
            p_.EqReset();
            break;
        case 6:
            p_.D3.D3Reset();
            break;
        case 48:
            // Skipped while the test tone runs; a failed reset shows its error message.
            if (!TestToneRunning()) {
                if (Status reset = p_.Speakers.VirtualReset(); !reset) {
                    p_.Host.ShowWarning(reset.error().message);
                }
            }
            break;
        case 228:
            if (picture) {
                p_.Host.ShowLedDialog();
            }
            break;
        default:
            break;
    }
}

// The virtual reset button stays still while the test tone runs, matching Click.
void PointerDispatch::Momentary(const Control& picture, bool down) {
    const MomentaryButton* button = FindMomentary(picture.Tag);
    if (button == nullptr || (button->Tag == 48 && TestToneRunning())) {
        return;
    }
    (void)p_.Window.ShowPicture(button->Picture, down ? button->DownKey : button->UpKey, down);
    if (!button->Label.empty()) {
        p_.Window.ShowLabelColour(button->Label, button->ColourKey, down);
    }
}

void PointerDispatch::OnImageMouseDown(Control& picture) {
    const std::int32_t tag = picture.Tag;
    // With no device, tag 14 still acts while tag 7 shows the warning.
    if (!p_.DeviceActive && !WorksWithoutDevice(tag)) {
        pressed_.clear();  // the warning box takes the release
        ShowNoDeviceWarning();
        return;
    }
    if (FindMomentary(tag) != nullptr) {
        Momentary(picture, true);
    } else if (tag == 7) {
        p_.Eq.ToggleEqEnable();
    } else if (tag == 8) {
        p_.Eq.Toggle3dEnable();
    } else if (tag >= 9 && tag <= 12) {
        // Preset tags 9 to 12 select presets 1 to 4, and effect tags 16 to 20 select effects 1 to
        // 5 below.
        p_.Eq.SelectPreset(tag - 8);
    } else if (tag == 13) {
        p_.D3.ToggleFbm();
    } else if (tag == 14) {
        p_.D3.CycleAlphaLink();
    } else if (tag == 15) {
        p_.D3.CycleBetaLink();
    } else if (tag >= 16 && tag <= 20) {
        p_.Effects.SelectEffect(tag - 15);
    } else if (tag == 21) {
        p_.Mic.ToggleMicBoost();
    } else if (tag == 22) {
        p_.Mic.ToggleMicMute();
    } else if (const PageTab* tab = FindTab(tag); tab != nullptr && tag != 228) {
        ShowPageButtons(tab->Index);
        OnLabelPageMouseDown(p_.Window.Form().Get(tab->Label));
    } else if (tag == 228) {
        (void)p_.Window.ShowPicture("PageLEDImage", u"PageLEDDownImage", true);
    } else if (tag == 47) {
        p_.Speakers.ToggleVirtualEnable();
    } else if ((tag == 49 || tag == 50) && !TestToneRunning()) {
        p_.Speakers.ToggleRotation(tag == 49);
    } else if ((tag == 52 || tag == 53) && !TestToneRunning()) {
        p_.Speakers.ToggleSpread(tag == 52);
    } else if (tag == 51) {
        (void)p_.Led.Press();
    }
}

// Runs on every release, over the control or not, so save, load and about act here rather than in
// Click; about needs an active device.
void PointerDispatch::OnImageMouseUp(Control& picture) {
    const std::int32_t tag = picture.Tag;
    if (FindMomentary(tag) != nullptr) {
        Momentary(picture, false);
    }
    if (tag == 2) {
        p_.ProfileFiles.SaveProfileCommand();
    } else if (tag == 3) {
        p_.ProfileFiles.LoadProfileCommand();
    } else if (tag == 4 && p_.DeviceActive) {
        p_.Host.ShowAbout();
    } else if (tag == 51) {
        (void)p_.Led.Release();
    } else if (tag == 228) {
        (void)p_.Window.ShowPicture("PageLEDImage", u"PageLEDUpImage");
    }
}

// Without a device it clears pressed_ so no click follows. A tab with page 0 keeps the current
// page but still relights the labels.
void PointerDispatch::OnLabelPageMouseDown(Control& label) {
    if (!p_.DeviceActive) {
        pressed_.clear();
        ShowNoDeviceWarning();
        return;
    }
    const PageTab* tab = FindTab(label.Tag);
    if (tab == nullptr) {
        return;
    }
    SoundSettings& settings = p_.Window.MutableState().Settings;
    // ShowPage below uses the stored page, so for page 0 the shown page and tab row stay as they
    // were.
    if (tab->Page != 0) {
        settings.CurrentPage = tab->Page;
        ShowPageButtons(tab->Index);
    }
    p_.Host.LetPendingMessagesRun();
    if (tab->Tag == 26) {
        p_.Mic.EnterPage();
    } else {
        p_.Mic.LeavePage();
    }
    // The EQ and 3D tabs reapply the engine switches from the stored enabled flags; the 3D tab
    // applies both.
    if (tab->Tag == 23 || tab->Tag == 24) {
        p_.Chip.SwitchEqEngine(settings.EqEnabled != 0);
    }
    if (tab->Tag == 24) {
        p_.Chip.Switch3dEngine(settings.Enabled3D != 0);
    }
    p_.Window.ShowPage(settings.CurrentPage);
    // Every tab label is reset first so only the pressed one stays lit.
    for (std::string_view name : kPageColourKeyLabels) {
        p_.Window.ShowLabelColour(name, u"LabelPageEQ", false);
    }
    p_.Window.ShowLabelColour(label.Name, u"LabelPageEQ", true);
}

// The tab whose Index matches gets its down picture and sets MainLeftImage to its side picture;
// the rest get up pictures. The 3D tab is skipped, so index 2 leaves every row tab up and
// MainLeftImage unchanged.
void PointerDispatch::ShowPageButtons(std::int32_t index) {
    for (const PageTab& tab : kPageTabs) {
        if (tab.Tag == 24) {
            continue;  // the 3D tab is not part of the row
        }
        const bool chosen = tab.Index == index;
        (void)p_.Window.ShowPicture(tab.Picture, chosen ? tab.DownKey : tab.UpKey, chosen);
        if (chosen) {
            (void)p_.Window.ShowPicture("MainLeftImage", tab.LeftPicture);
        }
        if (tab.Tag != 228) {
            p_.Window.ShowLabelColour(tab.Label, u"LabelPageEQ", chosen);
        }
    }
}

// The start position is the base to which Move adds the pointer's offset from the press point.
void PointerDispatch::StartDrag(const Control& control, DragState::Mode mode) {
    drag_.Active = true;
    drag_.Control = control.Name;
    drag_.StartLeft = control.Left;
    drag_.StartTop = control.Top;
    drag_.DragMode = mode;
}

// Centres the slider on the clicked y within [top, top + travel]: height 20, y 100, top 50 and
// travel 100 give 90; a negative travel pins it at top.
void PointerDispatch::JumpSlider(std::string_view slider, std::int32_t y, std::int32_t top,
                                 std::int32_t travel) {
    Control& control = p_.Window.Form().Get(slider);
    control.Top = std::clamp(y - control.Height / 2, top, top + std::max(travel, 0));
}

// Skipped while the LED dialog is shown; the screen point becomes Move's origin.
void PointerDispatch::PressAtPoint(std::int32_t x, std::int32_t y, std::int32_t screenX,
                                   std::int32_t screenY) {
    if (p_.Host.LedDialogShown()) {
        return;
    }
    drag_.PressX = screenX;
    drag_.PressY = screenY;
    const Control* control = p_.Window.Form().ControlAt(x, y);
    if (control == nullptr) {
        return;
    }
    const std::string_view name = control->Name;
    const std::int32_t tag = control->Tag;
    const int band = SliderBand(name);
    const bool eqBar = (tag >= 129 && tag <= 133) || (tag >= 229 && tag <= 233);
    const bool micBar = name == "MicBarImage" || name == "MicBarDownImage";
    const bool d3Slider = D3SliderTag(name) != 0;
    const bool speaker =
        std::find(kSpeakerIcons.begin(), kSpeakerIcons.end(), name) != kSpeakerIcons.end();
    if (band < 0 && !eqBar && !micBar && !d3Slider && !speaker && name != "MicSliderImage") {
        return;
    }
    if (!p_.DeviceActive) {
        ShowNoDeviceWarning();
        if (band >= 0 || eqBar) {
            p_.Host.LetPendingMessagesRun();
        }
        return;
    }
    const SkinTable& skin = p_.Window.Skin();
    // Slider pictures start a drag; bar clicks jump the slider at once and send its value, with no
    // drag following.
    if (band >= 0) {
        StartDrag(*control, DragState::EqBand);
    } else if (eqBar) {
        // Bar tags 129..133 and 229..233 give bands 0..4, e.g. 231 % 100 - 29 = 2.
        const int barBand = (tag % 100) - 29;
        JumpSlider(EqSliderName(barBand), y, skin.EqSliderTop, skin.EqSliderTravel);
        p_.Eq.SetBandFromSlider(barBand);
    } else if (d3Slider) {
        StartDrag(*control, DragState::D3Level);
    } else if (name == "MicSliderImage") {
        StartDrag(*control, DragState::MicGain);
    } else if (micBar) {
        JumpSlider("MicSliderImage", y, skin.MicSliderTop, skin.MicSliderTravel);
        p_.Mic.SetMicGainFromSlider();
    } else {
        StartDrag(*control, DragState::Speaker);
    }
}

// A drag from top 80 with the press at screen y 300 sets top 90 when the pointer reaches y 310.
void PointerDispatch::Move(std::int32_t screenX, std::int32_t screenY) {
    if (!drag_.Active || p_.Host.LedDialogShown()) {
        return;
    }
    DragTo(drag_.DragMode, p_.Window.Form().Get(drag_.Control),
           drag_.StartLeft + (screenX - drag_.PressX), drag_.StartTop + (screenY - drag_.PressY));
}

// EQ and mic sliders are clamped to the skin's travel and 3D sliders to fixed limits before the
// value is sent; speaker positions are passed on unclamped to the speakers' MoveSpeaker.
void PointerDispatch::DragTo(DragState::Mode mode, Control& control, std::int32_t left,
                             std::int32_t top) {
    const SkinTable& skin = p_.Window.Skin();
    switch (mode) {
        case DragState::EqBand:
            control.Top = std::clamp(top, skin.EqSliderTop,
                                     skin.EqSliderTop + std::max(skin.EqSliderTravel, 0));
            p_.Eq.SetBandFromSlider(SliderBand(control.Name));
            break;
        case DragState::D3Level:
            control.Top = std::clamp(top, kD3SliderHighestTop, kD3SliderLowestTop);
            p_.D3.Set3dFromSliders(D3SliderTag(control.Name));
            break;
        case DragState::MicGain:
            control.Top = std::clamp(top, skin.MicSliderTop,
                                     skin.MicSliderTop + std::max(skin.MicSliderTravel, 0));
            p_.Mic.SetMicGainFromSlider();
            break;
        case DragState::Speaker:
            p_.Speakers.MoveSpeaker(control.Tag, left, top);
            break;
        case DragState::None:
            break;
    }
}

}  // namespace vocatra
