#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/AppConfig.h"
#include "app/DevicePresence.h"
#include "app/FollowedProfile.h"
#include "app/FormHost.h"
#include "app/KeyboardControl.h"
#include "app/PlatformServices.h"
#include "app/PointerDispatch.h"
#include "app/Profiles.h"
#include "app/RemoteControl.h"
#include "app/SettingsReplay.h"
#include "app/SkinnedWindow.h"
#include "device/DriverChannel.h"
#include "features/ChipCommands.h"
#include "features/Environment.h"
#include "features/Equalizer.h"
#include "features/LedSwitch.h"
#include "features/Microphone.h"
#include "features/SpeakerField.h"
#include "features/TestTone.h"
#include "features/ThreeD.h"
#include "platform/ResumeWatch.h"
#include "platform/WakeSource.h"
#include "ui/PictureCache.h"

namespace vocatra {

// The main window's logic: it owns every piece of the program's state, runs the start-up and
// the shutdown in their fixed order, follows the chip as it comes and goes, and turns pointer
// input into the features' actions. The toolkit shows it through FormHost.
class TAudioMainForm final : private DevicePresenceHost, private ChipTarget {
  public:
    TAudioMainForm(const AppConfig& config, PlatformServices services, FormHost& host);
    ~TAudioMainForm() override;

    // The start-up sequence. An error (a broken skin or language pack, a missing strict
    // configuration key) ends the start-up; the caller shows it.
    Status MainWindowConstruction(const SkinnedWindow::Screen& screen);
    // Saves what must outlive the run and switches the chip's features off. What could not be
    // saved is said in the returned text: the window is going, so the caller prints it.
    std::optional<std::u16string> ShutdownSequence();

    // Pointer input: client coordinates of the window and screen coordinates of the pointer.
    void OnPointerPress(std::int32_t x, std::int32_t y, std::int32_t screenX, std::int32_t screenY);
    void OnPointerMove(std::int32_t screenX, std::int32_t screenY);
    void OnPointerRelease(std::int32_t x, std::int32_t y, std::int32_t screenX,
                          std::int32_t screenY);

    // The device monitor has events pending; they are followed once they settle.
    void OnDeviceEvents();
    // Signalled when the driver extension's watch has events pending; none without a watch.
    WakeSource ChannelEventsWakeup() const { return services_.ChannelEvents.Wakeup(); }
    void OnChannelEvents();
    // From now on each wake-up of the system sends the current settings to the active chip.
    void FollowResumes(ResumeWatch& watch);
    // The chip's microphone state, read from the sound server once the window has shown: the
    // server's client library and connection would otherwise hold up the first frame, and the
    // replies come after it anyway.
    void ReadMicStateOnceShown();
    // Signalled when the sound server has answered or recorded; each source once.
    std::vector<WakeSource> SoundServerWakeups() const;
    void OnSoundServerEvents();
    // A tick of one of the window's timers.
    void OnTimer(FormTimer timer);
    // The Bee box of the Virtual 7.1 page was ticked or unticked.
    void BeeCheckBoxClick(bool ticked);
    void ListenToDeviceCheckBoxClick(bool ticked);
    // What the start-up could not do but went on without, or what the user should do about
    // it, for the user once the window shows.
    std::optional<std::u16string> TakeStartUpWarning() {
        return std::exchange(startUpWarning_, {});
    }

    Status SkinMenuClick(std::size_t index);
    // Shows one page with the skin applied afresh for it and the controls where the running
    // window has them, as a screenshot renders it.
    Status SelectPage(std::int32_t page);
    Status LanguageMenuClick(std::size_t index);

    SkinnedWindow& Window() { return skinned_; }
    const AppConfig& Config() const { return config_; }
    const DevicePresence& Presence() const { return presence_; }
    const ChipMemory& Memory() const { return memory_; }
    const Equalizer& Eq() const { return eq_; }
    const PointerDispatch& Pointer() const { return pointer_; }
    // Keyboard input; the caller refreshes the window after it.
    KeyboardControl& Keyboard() { return keyboard_; }
    SpeakerField& Speakers() { return field_; }
    const TestTone& Tone() const { return tone_; }
    const Microphone& Mic() const { return mic_; }
    SoundSettings& Settings() { return skinned_.MutableState().Settings; }
    // The features for callers outside the window.
    RemoteControl& Remote() { return remote_; }

  private:
    // DevicePresenceHost
    void ShowDeviceState(DeviceState state) override;
    void RestoreLedLine() override;
    bool ReadMicStateOfChip(std::uint16_t vendorId, std::uint16_t productId) override;
    void CloseLevelMeterCapture() override;
    void ShowAccessRefused(std::u16string_view message) override;
    void ReapplySettings() override;
    void ResendDriverSettings() override;
    void ChipArrived() override;
    // ChipTarget
    std::uint16_t VendorId() const override { return presence_.DeviceVendorId; }
    std::uint16_t ProductId() const override { return presence_.DeviceProductId; }
    bool Present() const override { return presence_.DeviceHandle != nullptr; }

    void OnDevicesSettled();
    // The features' controls onto a freshly applied skin.
    void FollowSkin();
    // The language and skin on screen as the user's choice; a failure is shown.
    void StoreChoice();
    void AddStartUpWarning(std::u16string_view text);
    // False when the chip could not be opened for the last steps.
    bool ShutdownChip();
    void EqReset();

    const AppConfig& config_;
    PlatformServices services_;
    FormHost& host_;
    PictureCache pictures_;
    SkinnedWindow skinned_;
    DriverChannel driver_;
    DevicePresence presence_;
    ChipMemory memory_;
    ChipCommands chip_;
    Microphone mic_;
    std::int32_t defaultIni_ = 0;  // [Version] DefaultIni, read once at start-up
    Equalizer eq_;
    ThreeD d3_;
    Environment effects_;
    LedSwitch led_;
    SpeakerField field_;
    TestTone tone_;
    Profiles profiles_;
    HeadsetProfiles headsetMarks_;
    FollowedProfile followed_;
    PointerDispatch pointer_;
    SettingsReplay replay_;
    KeyboardControl keyboard_;
    RemoteControl remote_;
    std::vector<DeviceEvent> unsettledEvents_;
    std::optional<std::u16string> startUpWarning_;
    bool startingUp_ = true;
};

}  // namespace vocatra
