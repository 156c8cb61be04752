#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/FormHost.h"
#include "platform/DeviceMonitor.h"
#include "qt/SecondaryDialogs.h"

namespace vocatra {

class MainWindow;
class TAudioMainForm;

// The Qt side of the main window's logic: it carries the window's pointer input, activation
// and device notifications to the form and does for the form what needs the toolkit.
class QtFormHost final : public QObject, public FormHost {
    Q_OBJECT
  public:
    explicit QtFormHost(const QString& title, QObject* parent = nullptr);
    ~QtFormHost() override;

    // From now on the window's events reach the form and the form's requests the window.
    // `boot` hides the window to the tray at its first activation.
    void Attach(TAudioMainForm& form, MainWindow& window, DeviceMonitor& monitor, bool boot);

    void LetPendingMessagesRun() override;
    void ShowWarning(std::u16string_view text) override;
    void Refresh() override;
    void HideToTray() override;
    void Minimize() override;
    void StartWindowDrag() override;
    void RunTimer(FormTimer timer, bool running) override;
    std::optional<ProfileSaveChoice> ChooseProfileToSave(
        const std::filesystem::path& folder, std::u16string_view suggestedName,
        std::u16string_view forHeadsetLabel) override;
    std::optional<std::filesystem::path> ChooseProfileToLoad(
        const std::filesystem::path& folder) override;
    void ShowLedDialog() override;
    bool LedDialogShown() const override;
    void ShowAbout() override;

  signals:
    // The form changed and the window took it over.
    void refreshed();

  private:
    void OnActivated();
    // After the first frame: the sound server is watched and first asked.
    void OnFirstFrame();

    QString title_;
    TAudioMainForm* form_ = nullptr;
    MainWindow* window_ = nullptr;
    std::unique_ptr<QSocketNotifier> deviceEvents_;
    std::unique_ptr<QSocketNotifier> channelEvents_;
    std::vector<std::unique_ptr<QSocketNotifier>> soundServerEvents_;
    std::unique_ptr<SecondaryDialogs> dialogs_;
    QTimer speakerMotion_;
    QTimer bee_;
    QTimer deviceSettle_;
    bool boot_ = false;
    bool firstActivationDone_ = false;
};

}  // namespace vocatra
