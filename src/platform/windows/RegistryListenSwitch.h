#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

#include "platform/ListenSwitch.h"

namespace vocatra {

// Listening is Windows' own "listen to this device" of each of the chip's recording endpoints:
// two properties written under the endpoint's registry key (the one whose device text names
// the chip), which the audio service reads when it starts, so it is restarted. Both need
// administrator rights. The switches run one after the other on a thread of their own; when
// the service cannot be restarted, the values are put back as they were.
class RegistryListenSwitch final : public ListenSwitch {
  public:
    static constexpr wchar_t kCaptureKey[] =
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio\\Capture";
    // Restarts the audio service; true once it runs again. Gives up when stop is requested.
    using Restart = std::function<bool(std::stop_token)>;

    // The endpoints are the subkeys of `captureKey` under `root` (in the 64-bit view).
    explicit RegistryListenSwitch(HKEY root = HKEY_LOCAL_MACHINE,
                                  std::wstring captureKey = kCaptureKey,
                                  Restart restart = RestartAudioService);
    ~RegistryListenSwitch() override;
    RegistryListenSwitch(const RegistryListenSwitch&) = delete;
    RegistryListenSwitch& operator=(const RegistryListenSwitch&) = delete;

    void SetListening(UsbIds chip, bool on) override;

    // Stops the service "audiosrv" when it runs, waits up to 100 seconds for it to stop, and
    // starts it.
    static bool RestartAudioService(std::stop_token stop);

  private:
    void Run(std::stop_token stop);
    void Switch(UsbIds chip, bool on, std::stop_token stop);

    HKEY root_;
    std::wstring captureKey_;
    Restart restart_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::pair<UsbIds, bool>> switches_;                      // under the mutex
    std::jthread worker_{[this](std::stop_token stop) { Run(stop); }};  // last: it uses the above
};

}  // namespace vocatra
