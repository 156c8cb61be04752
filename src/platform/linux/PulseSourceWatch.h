#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/MicEndpoint.h"
#include "platform/linux/PulseSoundServer.h"

namespace vocatra {

// Follows the chip's recording device for what others change on it (MicEndpoint::Watch): the
// server tells of every change of its sources, the device is looked at again, and what differs
// from the last look is posted as the replies of the reads. A watch that cannot start, or whose
// connection is lost, is tried again every second; its first look then tells what changed
// meanwhile.
class PulseSourceWatch {
  public:
    static constexpr std::chrono::milliseconds kRetry{1000};

    PulseSourceWatch(PulseSoundServer& server, std::function<void(MicReply)> post)
        : server_(server), post_(std::move(post)) {}
    ~PulseSourceWatch() { server_.Forget(this); }
    PulseSourceWatch(const PulseSourceWatch&) = delete;
    PulseSourceWatch& operator=(const PulseSourceWatch&) = delete;

    // From any thread but the loop's. Starting looks at the device without telling.
    void Start(UsbIds chip);
    void Stop();

  private:
    struct State {
        std::int32_t Gain = 0;
        std::int32_t Mute = 0;
        std::optional<bool> Boost;  // none without a gain control
    };
    // Loop thread.
    void Follow(bool tell);
    void Changed();
    void Look(PulseTask& task, bool tell);
    void Retry();

    PulseSoundServer& server_;
    std::function<void(MicReply)> post_;
    // Under the loop's lock.
    UsbIds chip_;
    std::optional<State> seen_;  // none while the device is not there
    bool lookQueued_ = false;
    bool retrying_ = false;
};

}  // namespace vocatra
