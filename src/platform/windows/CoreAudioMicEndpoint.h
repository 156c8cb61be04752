#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/MicEndpoint.h"
#include "platform/windows/CoreAudioCalls.h"
#include "platform/windows/EventHandle.h"

namespace vocatra {

// The chip's recording device is the last active Core Audio capture endpoint whose device ID,
// or the ID of the adapter it is connected to, carries the chip's vendor and product ID. Gain
// is the endpoint volume in percent of its steps, mute its mute, boost the automatic gain
// control of the adapter's topology. The calls run in order on a thread of the endpoint's own
// with COM initialised; replies wait behind a manual-reset event. A watch follows the
// endpoint's volume notifications, and is tried again every second while the endpoint cannot
// be watched; a request that finds the chip on another endpoint moves the watch there.
class CoreAudioMicEndpoint final : public MicEndpoint {
  public:
    static constexpr std::chrono::milliseconds kWatchRetry{1000};

    explicit CoreAudioMicEndpoint(std::unique_ptr<CoreAudioCalls> calls = SystemCoreAudioCalls());
    ~CoreAudioMicEndpoint() override;
    CoreAudioMicEndpoint(const CoreAudioMicEndpoint&) = delete;
    CoreAudioMicEndpoint& operator=(const CoreAudioMicEndpoint&) = delete;

    WakeSource Wakeup() const override { return WakeOn(ready_); }
    void Send(const MicRequest& request) override { Queue(request); }
    void Watch(UsbIds chip, bool on) override { Queue(WatchOrder{chip, on}); }
    std::vector<MicReply> TakeReplies() override;

  private:
    struct WatchOrder {
        UsbIds Chip;
        bool On = false;
    };
    struct Changed {
        std::uint64_t Watch = 0;  // the watch that heard it: news of an earlier one is dropped
    };
    using Job = std::variant<MicRequest, WatchOrder, Changed>;

    void Queue(Job job);
    void Post(MicReply reply);
    // The worker's.
    void Run();
    void Do(const MicRequest& request);
    MicReply Answer(const MicRequest& request, const std::wstring& endpoint);
    void Follow(const std::wstring& endpoint);

    std::unique_ptr<CoreAudioCalls> calls_;
    EventHandle ready_ = MakeEvent(true);
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;               // under the mutex
    std::vector<MicReply> replies_;      // under the mutex
    bool stopping_ = false;              // under the mutex
    std::optional<UsbIds> watchedChip_;  // the worker's: none while unwatched
    std::wstring watchedEndpoint_;       // the worker's: empty while the watch is not on one
    std::uint64_t watch_ = 0;            // the worker's: counts the watches begun
    bool com_ = false;                   // the worker's: COM is initialised
    std::thread worker_{&CoreAudioMicEndpoint::Run, this};  // last: it uses the above
};

}  // namespace vocatra
