#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/MicEndpoint.h"
#include "platform/linux/PulseObjects.h"
#include "platform/linux/PulseSinks.h"
#include "platform/linux/PulseSources.h"
#include "platform/linux/UniqueFd.h"

namespace vocatra {

class PulseSoundServer;

// One request in progress on the loop thread: it asks the server step by step (one operation
// at a time) and ends with Finish or Fail. Continuations run on the loop thread.
class PulseTask {
  public:
    ~PulseTask() { Cancel(); }
    PulseTask(const PulseTask&) = delete;
    PulseTask& operator=(const PulseTask&) = delete;

    pa_context* Context() const;
    void ListSources(std::function<void(std::vector<PulseSource>)> then);
    void ListSinks(std::function<void(std::vector<PulseSink>)> then);
    struct Module {
        std::uint32_t Index = 0;
        std::string Name;
        std::string Argument;
    };
    void ListModules(std::function<void(std::vector<Module>)> then);
    // Asks the server to tell of its sources on this connection: `then` has whether it agreed;
    // from then on `changed` runs after each change (a source came, changed or went) until the
    // task's owner is forgotten or the connection ends, when `lost` runs.
    void FollowSources(std::function<void()> changed, std::function<void()> lost,
                       std::function<void(bool)> then);
    // An operation that answers success or failure.
    void Await(pa_operation* operation, std::function<void(bool)> then);
    // An operation that answers an index (PA_INVALID_INDEX on failure).
    void AwaitIndex(pa_operation* operation, std::function<void(std::uint32_t)> then);
    void Finish();
    void Fail(MicStatus why);
    // The callbacks to make Await's and AwaitIndex's operations with, this task as their data.
    static void OnSuccess(pa_context*, int success, void* self);
    static void OnIndex(pa_context*, std::uint32_t index, void* self);

  private:
    friend class PulseSoundServer;
    struct Job {
        const void* Owner = nullptr;
        std::chrono::steady_clock::time_point Deadline;
        std::function<void(PulseTask&)> Begin;
        std::function<void(MicStatus)> Failed;
    };
    PulseTask(PulseSoundServer& server, Job job) : server_(server), job_(std::move(job)) {}
    void Track(pa_operation* operation);
    void Cancel();
    // Asks for a list of the server's objects: each entry is described as it comes, and `then`
    // has them all at the end.
    template <typename Info, typename Item>
    void List(pa_operation* (*ask)(pa_context*, void (*)(pa_context*, const Info*, int, void*),
                                   void*),
              Item (*describe)(const Info&), std::function<void(std::vector<Item>)> then);

    PulseSoundServer& server_;
    Job job_;
    pa_operation* operation_ = nullptr;
    bool ended_ = false;
    // The listing under way: takes each entry, then the end (a null entry).
    std::function<void(const void* info)> listing_;
    std::function<void(bool)> successThen_;
    std::function<void(std::uint32_t)> indexThen_;
};

// The program's connection to the sound server (PulseAudio, or PipeWire's pulse server): a
// libpulse main loop on a thread of its own, started by the first request, connected when a
// request comes and again after the server went away. Requests run one after the other, each
// within its time from when it was sent, so an absent, hung or restarting server makes them fail
// in time instead of holding anyone up. What requests find goes to the user-interface thread
// through the descriptor: the loop thread posts and wakes, the user-interface thread drains and
// takes.
class PulseSoundServer {
  public:
    static constexpr std::chrono::milliseconds kRequestTime{2000};

    PulseSoundServer();
    ~PulseSoundServer();
    PulseSoundServer(const PulseSoundServer&) = delete;
    PulseSoundServer& operator=(const PulseSoundServer&) = delete;

    // From any thread: `begin` runs on the loop thread once the server is reached and earlier
    // requests are done; `failed` instead when it cannot run or finish within `time`.
    void Submit(const void* owner, std::function<void(PulseTask&)> begin,
                std::function<void(MicStatus)> failed,
                std::chrono::milliseconds time = kRequestTime);
    // From the loop thread: runs `action` there after `delay`. (From a `failed` that Submit
    // called at once for want of a loop thread, nothing is run.)
    void After(const void* owner, std::chrono::milliseconds delay, std::function<void()> action);
    // From any thread but the loop's: drops everything of `owner` not yet done, without calling
    // it back; an owner does this before it goes.
    void Forget(const void* owner);

    // Readable after Wake until Drain.
    int Descriptor() const { return wake_.get(); }
    void Wake() const;
    void Drain() const;
    // The loop's lock: held by the loop thread while it runs callbacks, taken by other threads
    // for the state they share with it.
    pa_threaded_mainloop* Loop() const { return loop_.get(); }

  private:
    friend class PulseTask;
    static void OnKick(pa_mainloop_api*, void* self);
    static void OnContextState(pa_context* context, void* self);
    static void OnSubscription(pa_context*, pa_subscription_event_type_t event, std::uint32_t,
                               void* self);
    static void OnTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void OnDelayed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* entry);
    pa_mainloop_api* Api() const { return Pulse().pa_threaded_mainloop_get_api(loop_.get()); }
    void Kick();
    void Connect();
    void Lost();
    void Expire();
    void ArmTimer();
    void TaskEnded();

    std::once_flag loopStarted_;
    PulseLoopPtr loop_;
    UniqueFd wake_;
    PulseContextPtr context_;
    std::deque<PulseTask::Job> queue_;
    std::unique_ptr<PulseTask> running_;
    std::unique_ptr<PulseTask> ended_;  // let go of outside its own callbacks
    pa_time_event* timer_ = nullptr;
    struct Delayed {
        const void* Owner;
        pa_time_event* Event;
        std::function<void()> Action;
    };
    std::list<Delayed> delayed_;
    struct Follower {
        const void* Owner;
        std::function<void()> Changed;
        std::function<void()> Lost;
    };
    std::optional<Follower> follower_;  // of the sources, on the current connection
};

}  // namespace vocatra
