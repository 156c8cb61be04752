/*
 * Drives the main window from start to end. The constructor wires every feature to the shared
 * settings, chip commands, driver channel and device presence. MainWindowConstruction runs the
 * start-up once, and ShutdownSequence saves and switches the chip off at the end. Between them,
 * the pointer, timer, device, channel and sound-server callbacks each hand their work to one
 * feature and then ask the host to refresh. Device events wait in unsettledEvents_ until the
 * settle timer handles them in one pass. While startingUp_ is set, messages are held in
 * startUpWarning_ and refreshes are left out.
 */
#include "app/VocatraMain.h"

#include <algorithm>
#include <iterator>

#include "app/DeviceListKey.h"
#include "app/FileMessages.h"
#include "common/Diagnostics.h"
#include "common/Text.h"
#include "device/DeviceIdMgr.h"
#include "profiles/UserFolders.h"

namespace vocatra {
namespace {

// The configuration section that LoadDeviceList reads the known devices from at start-up.
constexpr std::u16string_view kDeviceListSection = u"USB_VID_PID";
constexpr std::uint32_t kEnvironmentNothing = 0;
constexpr std::uint32_t kCommit = 1;

}  // namespace

// Members are built in their declaration order in the header, and each receives references to
// members built before it. The lambdas that name profiles_, followed_, defaultIni_ or EqReset
// reach members built later or set later, so they may only be called once construction has
// finished.
TAudioMainForm::TAudioMainForm(const AppConfig& config, PlatformServices services, FormHost& host)
    : config_(config),
      services_(services),
      host_(host),
      pictures_(services.Pictures),
      skinned_(config, pictures_, services.Text, ProfileFolder(config.ProfileFolderName)),
      driver_(services.Channel, services.Sleep),
      presence_(
          DeviceServices{services.Hid, services.Tree, driver_, services.Cipher, services.Sleep},
          *this, Settings(), ToPath(config.ConfigFilePath), kDeviceListKey),
      chip_(services.Hid, *this, Settings(), memory_),
      mic_({skinned_, services.Mic, services.Capture, services.Listen, *this,
            presence_.MicStateKnown,
            [this](std::u16string_view text) { host_.ShowWarning(text); }}),
      eq_(chip_, memory_, Settings(), skinned_),
      d3_(chip_, memory_, Settings(), skinned_),
      effects_(driver_, Settings(), skinned_),
      led_(chip_, Settings(), skinned_),
      field_({driver_, Settings(), skinned_, presence_.DeviceActive,
              ReadConfigLenient(config, kOldVersion) != 0,
              [this] {
                  // The icons from "DefaultProfile.ini" when [Version] DefaultIni asks for it.
                  return defaultIni_ == 0 ? Result<bool>(false)
                                          : profiles_.PlaceSpeakersFromDefaults();
              },
              [this](bool on) { host_.RunTimer(FormTimer::SpeakerMotion, on); }}),
      tone_({field_, skinned_, services.Tone, ToPath(config.SourceFolderFullPath + u"bee.wav"),
             presence_.DeviceActive, *this,
             [this](bool on) { host_.RunTimer(FormTimer::Bee, on); }}),
      profiles_({config_, Settings(), memory_, chip_, eq_, effects_, field_, skinned_, host_,
                 presence_.DeviceActive,
                 [this](const std::filesystem::path& file) {
                     // Uses the vendor and product IDs that presence_ holds when the call is made,
                     // not when it was set up.
                     return followed_.Follow(presence_.DeviceVendorId, presence_.DeviceProductId,
                                             file);
                 }}),
      headsetMarks_(ProfileFolder(config.ProfileFolderName) / ToPath(kHeadsetProfilesName)),
      followed_({services.Tree, headsetMarks_,
                 [this](const std::filesystem::path& file) { return profiles_.ApplyProfile(file); },
                 [this](std::u16string_view text) {
                     host_.ShowWarning(HeadsetProfileUnusable(skinned_, text));
                 }}),
      pointer_({skinned_, host_, eq_, d3_, effects_, chip_, field_, tone_, profiles_, led_, mic_,
                config_, presence_.DeviceActive, [this] { EqReset(); }}),
      replay_({chip_, effects_, field_, Settings()}),
      keyboard_({skinned_, pointer_, host_, presence_.DeviceActive,
                 [this](bool ticked) { BeeCheckBoxClick(ticked); }}),
      remote_({skinned_, pointer_, presence_, profiles_, field_, tone_, host_,
               [this] { EqReset(); }, followed_, [this](bool ticked) { BeeCheckBoxClick(ticked); },
               [this](std::size_t index) { return SkinMenuClick(index); },
               [this](std::size_t index) { return LanguageMenuClick(index); },
               [this](bool kept) { mic_.KeepWatched(kept); }}) {}

TAudioMainForm::~TAudioMainForm() = default;

Status TAudioMainForm::MainWindowConstruction(const SkinnedWindow::Screen& screen) {
    // Set again here and cleared only at the end of a successful start-up. An early error return
    // leaves it set, so ShowAccessRefused keeps queueing warnings and ShowDeviceState keeps
    // skipping refreshes.
    startingUp_ = true;
    // Without an installer the per-user folder and choice file are made here, once.
    if (!config_.InstallFolderName.empty()) {
        EnsureUserChoiceFile(ProfileFolder(config_.ProfileFolderName));
    }
    // The skin starts with the device shown as absent. A broken skin or language pack ends the
    // start-up here, before any device work.
    if (Status shown = skinned_.StartUp(screen, DeviceState::Absent); !shown) {
        return shown;
    }

    // A device list that fails to load is ignored, and DetectDevice gets whatever list.Devices
    // holds.
    CDeviceIdMgr list(services_.Cipher, kDeviceListKey);
    (void)list.LoadDeviceList(ToPath(config_.ConfigFilePath), kDeviceListSection);
    presence_.DetectDevice(list.Devices);

    eq_.StartUp();
    // Read once, here. A value of 1 loads the default profile right away. Any nonzero value also
    // lets EqReset and field_'s icon lambda use the defaults later.
    defaultIni_ = ReadConfigLenient(config_, kDefaultIni);
    if (defaultIni_ == 1) {
        if (const Result<bool> loaded = profiles_.LoadDefaultProfile(); !loaded) {
            // The message names the file.
            return Error{u"The default profile cannot be used: " + loaded.error().message};
        }
    }
    d3_.StartUp();
    // The start-up always begins on effect 1, whatever the stored settings held.
    Settings().CurrentEffect = 1;
    effects_.ShowEffectButtons(1);

    const SpeakerVector start = field_.ComputeSpeakerVector();
    // Only an active device gets the driver channel initialised and the microphone boost and mute
    // cleared. VirtualReset and the commit run in either case.
    if (presence_.DeviceActive) {
        driver_.InitDriverChannel(start);
        Settings().MicBoost = 0;
        Settings().MicMute = 0;
    }
    if (Status reset = field_.VirtualReset(); !reset) {
        return reset;
    }
    driver_.CommitEnvironment(kCommit);
    // A last profile that cannot be loaded becomes a start-up warning, not an error.
    if (const auto warning = profiles_.LoadLastProfile()) {
        AddStartUpWarning(*warning);
    }
    skinned_.ShowPage(1);
    startingUp_ = false;
    return Ok();
}

// Does nothing without an active device. MicStateKnown stays false while the read fails, so a
// later call tries again.
void TAudioMainForm::ReadMicStateOnceShown() {
    if (presence_.DeviceActive && !presence_.MicStateKnown && mic_.ReadMicStateOfChip()) {
        presence_.MicStateKnown = true;
    }
}

void TAudioMainForm::AddStartUpWarning(std::u16string_view text) {
    // Warnings are joined with a blank line between them; "A" then "B" gives "A\n\nB".
    startUpWarning_ =
        startUpWarning_ ? *startUpWarning_ + u"\n\n" + std::u16string(text) : std::u16string(text);
}

void TAudioMainForm::ShowAccessRefused(std::u16string_view message) {
    // The window is not there yet during the start-up: the box waits until it shows.
    if (startingUp_) {
        AddStartUpWarning(message);
    } else {
        host_.ShowWarning(message);
    }
}

std::optional<std::u16string> TAudioMainForm::ShutdownSequence() {
    // The profile is saved before ShutdownChip resets the features and clears Virtual71Enabled, so
    // the saved settings are the user's. A save failure is reported only after the chip has been
    // shut down.
    const auto failed = profiles_.SaveLastProfile();
    tone_.ClosePlayer();
    if (ShutdownChip()) {
        // The handle is dropped only when the chip could be opened for the last steps.
        presence_.DeviceHandle.reset();
    }
    if (failed) {
        return CouldNotSave(skinned_, *failed);
    }
    return std::nullopt;
}

void TAudioMainForm::EqReset() {
    Equalizer::ResetContext context;
    // The context captures defaultIni_ and the device state as they are at the time of the call.
    context.UseDefaultProfile = defaultIni_ != 0;
    context.DeviceActive = presence_.DeviceActive;
    // A default preset line that cannot be applied is shown as a warning and does not stop the
    // reset.
    context.ApplyDefaultPresetLine = [this] {
        if (Status applied = profiles_.ApplyDefaultPresetLine(); !applied) {
            host_.ShowWarning(applied.error().message);
        }
    };
    eq_.EqReset(context);
}

bool TAudioMainForm::ShutdownChip() {
    // The resets run whether or not the chip opens. The register write, the environment commit,
    // the virtual reset and the closing report need the handle, and they are skipped when Open
    // fails.
    EqReset();
    chip_.SetEqBypass(false);
    chip_.SwitchEqEngine(false);
    d3_.D3Reset();
    chip_.WriteFbm(true);
    chip_.Set3dFlag(false);
    chip_.Switch3dEngine(false);
    const ChipHandle handle = chip_.Open();
    if (!handle) {
        return false;
    }
    WriteChipRegister(*handle, 0x100, 0x00);
    driver_.SetEnvironment(kEnvironmentNothing);
    driver_.CommitEnvironment(kCommit);
    Settings().Virtual71Enabled = 0;
    (void)field_.VirtualReset();  // a broken default profile does not stop the shutdown
    SendClosingReport(*handle);
    return true;
}

void TAudioMainForm::OnPointerPress(std::int32_t x, std::int32_t y, std::int32_t screenX,
                                    std::int32_t screenY) {
    pointer_.Press(x, y, screenX, screenY);
    host_.Refresh();
}

void TAudioMainForm::OnPointerMove(std::int32_t screenX, std::int32_t screenY) {
    // Moves outside a drag are ignored and cause no refresh.
    if (pointer_.Drag().Active) {
        pointer_.Move(screenX, screenY);
        host_.Refresh();
    }
}

// Releasing uses only the client coordinates.
void TAudioMainForm::OnPointerRelease(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
    pointer_.Release(x, y);
    host_.Refresh();
}

void TAudioMainForm::OnDeviceEvents() {
    std::vector<DeviceEvent> events = services_.Monitor.TakeEvents();
    if (events.empty()) {
        return;
    }
    // Events from several calls pile up until the settle timer fires and OnDevicesSettled takes
    // them all.
    std::move(events.begin(), events.end(), std::back_inserter(unsettledEvents_));
    host_.RunTimer(FormTimer::DeviceSettle, true);
}

void TAudioMainForm::OnDevicesSettled() {
    // One plug or unplug sends an event per interface and node: the chip's removals are
    // followed, then a single arrival looks at what is there now.
    bool arrived = false;
    // std::exchange empties the queue before the loop. Events that arrive while pending messages
    // run are therefore added to a fresh batch, not to the vector being iterated.
    for (const DeviceEvent& event : std::exchange(unsettledEvents_, {})) {
        if (event.Kind == DeviceEventKind::Removal) {
            presence_.OnDeviceRemoval(event);
        } else if (!arrived) {
            arrived = true;
            const bool wasActive = presence_.DeviceActive;
            presence_.OnDeviceArrival(event);
            // Channel events are taken only when this arrival turned an inactive device into an
            // active one.
            if (!wasActive && presence_.DeviceActive) {
                // The extension's socket appeared before the arrival found it; that event,
                // still queued, is the arrival's own and no restart of the service. Taken
                // before the window's pending messages run, which would hand it on.
                std::vector<ChannelEvent> events = services_.ChannelEvents.TakeEvents();
                // Only the Appeared events are removed; every other queued channel event still
                // goes to presence_.
                std::erase_if(events, [](const ChannelEvent& e) {
                    return e.Kind == ChannelEventKind::Appeared;
                });
                presence_.OnChannelEvents(events);
            }
        }
        // Runs after every event in the batch, removals included.
        host_.LetPendingMessagesRun();
    }
}

void TAudioMainForm::OnChannelEvents() {
    presence_.OnChannelEvents(services_.ChannelEvents.TakeEvents());
    host_.Refresh();
}

void TAudioMainForm::FollowResumes(ResumeWatch& watch) {
    watch.Watch([this] {
        Diagnostic(u"SystemResumed");
        if (presence_.DeviceActive) {
            ReapplySettings();
        }
    });
}

std::vector<WakeSource> TAudioMainForm::SoundServerWakeups() const {
    std::vector<WakeSource> wakeups;
    // Keeps the microphone and capture wake sources in that order, dropping None and duplicates.
    // Two equal sources give a single entry.
    for (const WakeSource& wakeup : {services_.Mic.Wakeup(), services_.Capture.Wakeup()}) {
        if (wakeup.Kind() != WakeKind::None &&
            std::find(wakeups.begin(), wakeups.end(), wakeup) == wakeups.end()) {
            wakeups.push_back(wakeup);
        }
    }
    return wakeups;
}

void TAudioMainForm::OnSoundServerEvents() {
    mic_.OnSoundServerEvents();
    host_.Refresh();
}

void TAudioMainForm::OnTimer(FormTimer timer) {
    switch (timer) {
        case FormTimer::SpeakerMotion:
            field_.Tick();
            break;
        case FormTimer::Bee:
            tone_.Tick();
            break;
        case FormTimer::DeviceSettle:
            OnDevicesSettled();
            break;
    }
    host_.Refresh();
}

void TAudioMainForm::BeeCheckBoxClick(bool ticked) {
    tone_.BeeCheckBoxClick(ticked);
    host_.Refresh();
}

void TAudioMainForm::ListenToDeviceCheckBoxClick(bool ticked) {
    mic_.ListenToDeviceCheckBoxClick(ticked);
}

Status TAudioMainForm::SkinMenuClick(std::size_t index) {
    Status switched = skinned_.SkinMenuClick(index);
    // The skin is followed and the microphone state read again only when the switch succeeded. The
    // choice is stored after the refresh.
    if (switched) {
        FollowSkin();
        mic_.ReadMicState();
    }
    host_.Refresh();
    if (switched) {
        StoreChoice();
    }
    return switched;
}

void TAudioMainForm::StoreChoice() {
    if (const auto failed = skinned_.StoreChoice()) {
        host_.ShowWarning(CouldNotSave(skinned_, *failed));
    }
}

// Unlike SkinMenuClick, it neither refreshes the window nor stores the choice.
Status TAudioMainForm::SelectPage(std::int32_t page) {
    Status selected = skinned_.SelectPage(page);
    if (selected) {
        FollowSkin();
    }
    return selected;
}

void TAudioMainForm::FollowSkin() {
    // A skin applied afresh puts the controls at its design places and may give the sliders
    // another travel.
    eq_.ShowEqSliders(Settings().CurrentPreset);
    d3_.Show3dSliders();
    mic_.FollowSkin();
    field_.FollowSkin();
    tone_.FollowSkin();
    // Showing the states above made their pictures visible on every page.
    skinned_.ShowPage(Settings().CurrentPage);
}

Status TAudioMainForm::LanguageMenuClick(std::size_t index) {
    Status switched = skinned_.LanguageMenuClick(index);
    host_.Refresh();
    if (switched) {
        StoreChoice();
    }
    return switched;
}

void TAudioMainForm::ShowDeviceState(DeviceState state) {
    (void)skinned_.ShowDeviceState(state);
    // During the start-up the state is still put on the skin, but no refresh is asked for.
    if (!startingUp_) {
        host_.Refresh();
    }
}

void TAudioMainForm::RestoreLedLine() {
    chip_.RestoreLedLine(Settings().LedOn);
}

bool TAudioMainForm::ReadMicStateOfChip(std::uint16_t, std::uint16_t) {
    return mic_.ReadMicStateOfChip();  // the IDs given are the ones the chip target holds
}

void TAudioMainForm::ReapplySettings() {
    replay_.Resend();
}

void TAudioMainForm::ResendDriverSettings() {
    replay_.ResendToDriver();
}

void TAudioMainForm::ChipArrived() {
    followed_.OnArrival(presence_.DeviceVendorId, presence_.DeviceProductId);
}

void TAudioMainForm::CloseLevelMeterCapture() {
    mic_.LeavePage();
}

}  // namespace vocatra
