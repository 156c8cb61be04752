#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vocatra {

// The main window's timers: the speaker field's motion every 20 ms and the test tone's bee
// every 10 ms, each running only while it has something to do; and one tick 250 ms after the
// device events of a plug or unplug have stopped coming (started again, it waits anew).
enum class FormTimer { SpeakerMotion, Bee, DeviceSettle };

// The file the Save dialog chose, and whether its box asked to load it for this headset.
struct ProfileSaveChoice {
    std::filesystem::path File;
    bool ForHeadset = false;
};

// What the main window's logic asks of the toolkit that shows it.
class FormHost {
  public:
    virtual ~FormHost() = default;

    // Runs the events waiting in the queue (timer ticks, device changes, clicks) and returns.
    virtual void LetPendingMessagesRun() = 0;
    // A modal warning box with the application title as caption.
    virtual void ShowWarning(std::u16string_view text) = 0;
    // The form changed: take over size, outline and pictures and repaint.
    virtual void Refresh() = 0;
    // Only the notification-area icon remains.
    virtual void HideToTray() = 0;
    // An ordinary minimise; the taskbar button stays.
    virtual void Minimize() = 0;
    // The window follows the pointer until the button is released.
    virtual void StartWindowDrag() = 0;
    // Starts or stops a timer; its ticks reach the form's OnTimer.
    virtual void RunTimer(FormTimer timer, bool running) = 0;
    // The file dialogs for profiles ("INI (*.ini)"), starting in `folder`; none when the user
    // cancels. The Save dialog has a check box with `forHeadsetLabel`.
    virtual std::optional<ProfileSaveChoice> ChooseProfileToSave(
        const std::filesystem::path& folder, std::u16string_view suggestedName,
        std::u16string_view forHeadsetLabel) = 0;
    virtual std::optional<std::filesystem::path> ChooseProfileToLoad(
        const std::filesystem::path& folder) = 0;
    // The LED dialog, laid out by the current skin; while it is shown the window leaves the
    // pointer alone.
    virtual void ShowLedDialog() = 0;
    virtual bool LedDialogShown() const = 0;
    // The About dialog with the current language's texts and the skin's logo.
    virtual void ShowAbout() = 0;
};

}  // namespace vocatra
