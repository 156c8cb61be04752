/*
 * Runs requests to the sound server one at a time on the libpulse loop thread. Submit queues a job
 * and schedules a kick; Kick connects when needed and starts the front job as the running
 * PulseTask, whose operations chain continuations until Finish or Fail hands control back through
 * TaskEnded. A single timer follows the earliest deadline of the running and queued jobs and is
 * re-armed after each change. A lost connection fails everything waiting and tells the source
 * follower, and the next kick with queued jobs connects again.
 */
#include "platform/linux/PulseSoundServer.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <cstdint>

#include "common/Diagnostics.h"

namespace vocatra {
namespace {

// A context still connecting or ready means the server is there but turned the request down,
// giving Refused; a missing, failed or terminated context gives Unreachable.
MicStatus StatusOf(pa_context* context) {
    return context != nullptr && PA_CONTEXT_IS_GOOD(Pulse().pa_context_get_state(context))
               ? MicStatus::Refused
               : MicStatus::Unreachable;
}

// libpulse time events take wall-clock times, so the steady-clock delay is added to now; a
// negative delay, as for a deadline 50 ms past, is clamped to zero so the event fires at once.
timeval WallTimeIn(std::chrono::steady_clock::duration delay) {
    timeval when{};
    Pulse().pa_gettimeofday(&when);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(delay).count();
    Pulse().pa_timeval_add(&when, static_cast<pa_usec_t>(std::max<std::int64_t>(micros, 0)));
    return when;
}

}  // namespace

pa_context* PulseTask::Context() const {
    return server_.context_.get();
}

// A task keeps at most one operation in flight, so a new one cancels the old; a null operation
// means libpulse would not send the request, and the task fails with the context's status.
void PulseTask::Track(pa_operation* operation) {
    Cancel();
    operation_ = operation;
    if (operation == nullptr) {
        Fail(StatusOf(Context()));
    }
}

void PulseTask::Cancel() {
    if (operation_ != nullptr) {
        Pulse().pa_operation_cancel(operation_);
        Pulse().pa_operation_unref(operation_);
        operation_ = nullptr;
    }
}

template <typename Info, typename Item>
void PulseTask::List(pa_operation* (*ask)(pa_context*,
                                          void (*)(pa_context*, const Info*, int, void*), void*),
                     Item (*describe)(const Info&), std::function<void(std::vector<Item>)> then) {
    // The vector lives in the closure, so each listing starts empty and hands its whole collection
    // to `then` once, at the end.
    listing_ = [describe, then = std::move(then),
                items = std::vector<Item>()](const void* info) mutable {
        if (info != nullptr) {
            items.push_back(describe(*static_cast<const Info*>(info)));
        } else {
            then(std::move(items));
        }
    };
    Track(ask(
        Context(),
        [](pa_context* context, const Info* info, int last, void* self) {
            auto* task = static_cast<PulseTask*>(self);
            // libpulse's list callbacks give a negative `last` on error, zero with an entry for
            // each item, and a positive value once the list is complete.
            if (last < 0) {
                task->Fail(StatusOf(context));
            } else if (last == 0 && info != nullptr) {
                task->listing_(info);
            } else {
                // The end may start the next listing, which replaces this one.
                auto end = std::move(task->listing_);
                end(nullptr);
            }
        },
        this));
}

void PulseTask::ListSources(std::function<void(std::vector<PulseSource>)> then) {
    List(Pulse().pa_context_get_source_info_list, &DescribeSource, std::move(then));
}

void PulseTask::ListSinks(std::function<void(std::vector<PulseSink>)> then) {
    List(Pulse().pa_context_get_sink_info_list, &DescribeSink, std::move(then));
}

void PulseTask::ListModules(std::function<void(std::vector<Module>)> then) {
    List(
        Pulse().pa_context_get_module_info_list,
        +[](const pa_module_info& info) {
            return Module{info.index, info.name ? info.name : "",
                          info.argument ? info.argument : ""};
        },
        std::move(then));
}

void PulseTask::FollowSources(std::function<void()> changed, std::function<void()> lost,
                              std::function<void(bool)> then) {
    Await(Pulse().pa_context_subscribe(Context(), PA_SUBSCRIPTION_MASK_SOURCE,
                                       &PulseTask::OnSuccess, this),
          [this, changed = std::move(changed), lost = std::move(lost),
           then = std::move(then)](bool agreed) mutable {
              // The follower is set only when the server agrees, tagged with this job's owner so
              // that Forget of that owner ends it.
              if (agreed) {
                  server_.follower_ =
                      PulseSoundServer::Follower{job_.Owner, std::move(changed), std::move(lost)};
              }
              then(agreed);
          });
}

void PulseTask::Await(pa_operation* operation, std::function<void(bool)> then) {
    successThen_ = std::move(then);
    // The operation was made with OnSuccess as its callback and this task as its data.
    Track(operation);
}

void PulseTask::AwaitIndex(pa_operation* operation, std::function<void(std::uint32_t)> then) {
    indexThen_ = std::move(then);
    Track(operation);
}

void PulseTask::OnSuccess(pa_context*, int success, void* self) {
    auto* task = static_cast<PulseTask*>(self);
    // The continuation is moved out before it runs, so one that calls Await again can assign
    // successThen_ anew without destroying the function still executing.
    auto next = std::move(task->successThen_);
    next(success != 0);
}

void PulseTask::OnIndex(pa_context*, std::uint32_t index, void* self) {
    auto* task = static_cast<PulseTask*>(self);
    auto next = std::move(task->indexThen_);
    next(index);
}

// The ended_ flag lets only the first Finish or Fail end the task; TaskEnded moves it from
// running_ to ended_, so `this` stays alive until the next kick.
void PulseTask::Finish() {
    if (!ended_) {
        ended_ = true;
        server_.TaskEnded();
    }
}

void PulseTask::Fail(MicStatus why) {
    if (!ended_) {
        ended_ = true;
        Cancel();
        job_.Failed(why);
        server_.TaskEnded();
    }
}

PulseSoundServer::PulseSoundServer() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PulseSoundServer::~PulseSoundServer() {
    if (!loop_) {
        return;
    }
    PulseLock lock(loop_.get());
    running_.reset();
    ended_.reset();
    queue_.clear();
    for (const Delayed& entry : delayed_) {
        Api()->time_free(entry.Event);
    }
    delayed_.clear();
    follower_.reset();
    if (timer_ != nullptr) {
        Api()->time_free(timer_);
    }
    context_.reset();
}

void PulseSoundServer::Wake() const {
    // Each write adds one to the eventfd's counter, keeping the descriptor readable until Drain.
    const std::uint64_t one = 1;
    (void)::write(wake_.get(), &one, sizeof one);
}

void PulseSoundServer::Drain() const {
    // One read takes the whole counter: three wakes give count 3 and leave the descriptor
    // unreadable.
    std::uint64_t count = 0;
    (void)::read(wake_.get(), &count, sizeof count);
}

void PulseSoundServer::Submit(const void* owner, std::function<void(PulseTask&)> begin,
                              std::function<void(MicStatus)> failed,
                              std::chrono::milliseconds time) {
    // Started by the first request: a run that never asks the server loads nothing of it.
    std::call_once(loopStarted_, [this] {
        Diagnostic(u"SoundServerLoopStarts");
        loop_ = StartPulseLoop("vocatra-sound");
    });
    if (!loop_) {
        failed(MicStatus::Unreachable);
        return;
    }
    PulseLock lock(loop_.get());
    queue_.push_back(
        {owner, std::chrono::steady_clock::now() + time, std::move(begin), std::move(failed)});
    // A once-event makes the loop thread run Kick itself, so jobs start only on that thread, never
    // on the submitting one.
    Pulse().pa_mainloop_api_once(Api(), &PulseSoundServer::OnKick, this);
}

void PulseSoundServer::After(const void* owner, std::chrono::milliseconds delay,
                             std::function<void()> action) {
    if (!loop_) {
        return;  // a failure told without a loop: nothing would run it later
    }
    const timeval when = WallTimeIn(delay);
    // A std::list keeps this entry's address fixed while time_new fills in its event and while
    // other entries come and go.
    Delayed& entry = delayed_.emplace_back(Delayed{owner, nullptr, std::move(action)});
    entry.Event = Api()->time_new(Api(), &when, &PulseSoundServer::OnDelayed, this);
}

void PulseSoundServer::OnDelayed(pa_mainloop_api*, pa_time_event* event, const timeval*,
                                 void* self) {
    auto* server = static_cast<PulseSoundServer*>(self);
    const auto entry = std::find_if(server->delayed_.begin(), server->delayed_.end(),
                                    [event](const Delayed& d) { return d.Event == event; });
    if (entry == server->delayed_.end()) {
        return;
    }
    // The action is moved out and its entry freed and erased before it runs, so an action that
    // calls After or Forget finds the list without it.
    auto action = std::move(entry->Action);
    server->Api()->time_free(event);
    server->delayed_.erase(entry);
    action();
}

void PulseSoundServer::Forget(const void* owner) {
    if (!loop_) {
        return;
    }
    PulseLock lock(loop_.get());
    std::erase_if(queue_, [owner](const PulseTask::Job& job) { return job.Owner == owner; });
    // The running task is ended by hand, not through Fail, which would call the job's Failed; it
    // is parked in ended_, and a kick starts the next job on the loop thread.
    if (running_ && running_->job_.Owner == owner) {
        running_->Cancel();
        running_->ended_ = true;
        ended_ = std::move(running_);
        Pulse().pa_mainloop_api_once(Api(), &PulseSoundServer::OnKick, this);
    }
    std::erase_if(delayed_, [this, owner](const Delayed& entry) {
        if (entry.Owner != owner) {
            return false;
        }
        Api()->time_free(entry.Event);
        return true;
    });
    if (follower_ && follower_->Owner == owner) {
        follower_.reset();
        // Nothing more to tell: the server may keep its news to itself.
        if (context_ && Pulse().pa_context_get_state(context_.get()) == PA_CONTEXT_READY) {
            if (pa_operation* operation = Pulse().pa_context_subscribe(
                    context_.get(), PA_SUBSCRIPTION_MASK_NULL, nullptr, nullptr)) {
                Pulse().pa_operation_unref(operation);
            }
        }
    }
}

void PulseSoundServer::OnKick(pa_mainloop_api*, void* self) {
    auto* server = static_cast<PulseSoundServer*>(self);
    // A task that ended is destroyed here, in a fresh loop callback, not inside the libpulse
    // callback or continuation it ended in, which may still be using it.
    server->ended_.reset();
    server->Kick();
}

void PulseSoundServer::Kick() {
    // At most one task runs: the loop stops once a job starts, and jobs whose deadline has passed
    // fail in turn without starting.
    while (!running_ && !queue_.empty()) {
        // Without a usable context it connects anew and stops; OnContextState kicks again once the
        // context is READY, or fails the queue through Lost.
        if (!context_ || !PA_CONTEXT_IS_GOOD(Pulse().pa_context_get_state(context_.get()))) {
            Connect();
            break;
        }
        if (Pulse().pa_context_get_state(context_.get()) != PA_CONTEXT_READY) {
            break;  // the next request starts once the server is reached
        }
        PulseTask::Job job = std::move(queue_.front());
        queue_.pop_front();
        if (job.Deadline <= std::chrono::steady_clock::now()) {
            job.Failed(MicStatus::TimedOut);
            continue;
        }
        running_.reset(new PulseTask(*this, std::move(job)));
        // Begin runs with the task already in running_, so if it calls Finish or Fail at once,
        // running_ is empty again and the loop moves on to the next job.
        running_->job_.Begin(*running_);
    }
    ArmTimer();
}

void PulseSoundServer::Connect() {
    // The old context goes here, from a kick, rather than in its own failing state callback, and
    // its release clears its callbacks first.
    context_.reset();
    context_ = ConnectPulseContext(loop_.get(), &PulseSoundServer::OnContextState, this);
    if (!context_) {
        Lost();
        return;
    }
    Pulse().pa_context_set_subscribe_callback(context_.get(), &PulseSoundServer::OnSubscription,
                                              this);
}

void PulseSoundServer::OnContextState(pa_context* context, void* self) {
    auto* server = static_cast<PulseSoundServer*>(self);
    const pa_context_state_t state = Pulse().pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        server->Kick();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        server->Lost();
    }
}

void PulseSoundServer::OnSubscription(pa_context*, pa_subscription_event_type_t event,
                                      std::uint32_t, void* self) {
    auto* server = static_cast<PulseSoundServer*>(self);
    if ((event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SOURCE &&
        server->follower_) {
        server->follower_->Changed();
    }
}

// Everything waiting fails now; the context that failed is let go of at the next request,
// outside its own callback.
void PulseSoundServer::Lost() {
    if (follower_) {
        // The callback is moved out and the follower cleared before it runs, so the function
        // outlives the reset and `lost` runs with no follower left.
        const std::function<void()> lost = std::move(follower_->Lost);
        follower_.reset();
        lost();
    }
    if (running_) {
        running_->Fail(MicStatus::Unreachable);
    }
    while (!queue_.empty()) {
        PulseTask::Job job = std::move(queue_.front());
        queue_.pop_front();
        job.Failed(MicStatus::Unreachable);
    }
    ArmTimer();
}

void PulseSoundServer::TaskEnded() {
    // Parking the task in ended_ keeps it alive, since this runs inside its own Finish or Fail;
    // the kick destroys it and starts the next job.
    ended_ = std::move(running_);
    Pulse().pa_mainloop_api_once(Api(), &PulseSoundServer::OnKick, this);
}

void PulseSoundServer::OnTimer(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    static_cast<PulseSoundServer*>(self)->Expire();
}

void PulseSoundServer::Expire() {
    const auto now = std::chrono::steady_clock::now();
    if (running_ && running_->job_.Deadline <= now) {
        running_->Fail(MicStatus::TimedOut);
    }
    std::erase_if(queue_, [now](PulseTask::Job& job) {
        if (job.Deadline > now) {
            return false;
        }
        job.Failed(MicStatus::TimedOut);
        return true;
    });
    ArmTimer();
}

void PulseSoundServer::ArmTimer() {
    // Example: a running job due in 300 ms and a queued one due in 1500 ms arm the timer for 300
    // ms from now; with nothing waiting, a null time disables the timer.
    std::optional<std::chrono::steady_clock::time_point> earliest;
    if (running_) {
        earliest = running_->job_.Deadline;
    }
    for (const PulseTask::Job& job : queue_) {
        earliest = earliest ? std::min(*earliest, job.Deadline) : job.Deadline;
    }
    if (!earliest) {
        if (timer_ != nullptr) {
            Api()->time_restart(timer_, nullptr);
        }
        return;
    }
    const timeval when = WallTimeIn(*earliest - std::chrono::steady_clock::now());
    if (timer_ == nullptr) {
        timer_ = Api()->time_new(Api(), &when, &PulseSoundServer::OnTimer, this);
    } else {
        Api()->time_restart(timer_, &when);
    }
}

}  // namespace vocatra
