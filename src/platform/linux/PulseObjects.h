#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/linux/PulseLibrary.h"

namespace vocatra {

// libpulse objects owned by smart pointers. Callbacks are cleared first, so that nothing
// reaches an owner that has let go of the object; a loop's thread is stopped before it goes.
struct PulseRelease {
    void operator()(pa_threaded_mainloop* loop) const {
        Pulse().pa_threaded_mainloop_stop(loop);
        Pulse().pa_threaded_mainloop_free(loop);
    }
    void operator()(pa_proplist* list) const { Pulse().pa_proplist_free(list); }
    void operator()(pa_context* context) const {
        Pulse().pa_context_set_state_callback(context, nullptr, nullptr);
        Pulse().pa_context_set_subscribe_callback(context, nullptr, nullptr);
        Pulse().pa_context_disconnect(context);
        Pulse().pa_context_unref(context);
    }
    void operator()(pa_stream* stream) const {
        Pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
        Pulse().pa_stream_set_write_callback(stream, nullptr, nullptr);
        Pulse().pa_stream_set_read_callback(stream, nullptr, nullptr);
        Pulse().pa_stream_disconnect(stream);
        Pulse().pa_stream_unref(stream);
    }
};
using PulseLoopPtr = std::unique_ptr<pa_threaded_mainloop, PulseRelease>;
using PulseProplistPtr = std::unique_ptr<pa_proplist, PulseRelease>;
using PulseContextPtr = std::unique_ptr<pa_context, PulseRelease>;
using PulseStreamPtr = std::unique_ptr<pa_stream, PulseRelease>;

// The loop's lock, which its callbacks run under, held for a scope of another thread; on the
// loop's own thread it is held already. Without a loop there is no other thread to lock out.
class PulseLock {
  public:
    explicit PulseLock(pa_threaded_mainloop* loop)
        : loop_(loop == nullptr || Pulse().pa_threaded_mainloop_in_thread(loop) ? nullptr : loop) {
        if (loop_ != nullptr) {
            Pulse().pa_threaded_mainloop_lock(loop_);
        }
    }
    ~PulseLock() {
        if (loop_ != nullptr) {
            Pulse().pa_threaded_mainloop_unlock(loop_);
        }
    }
    PulseLock(const PulseLock&) = delete;
    PulseLock& operator=(const PulseLock&) = delete;

  private:
    pa_threaded_mainloop* loop_;
};

// A main loop whose thread runs; none when it cannot start or libpulse is not installed.
PulseLoopPtr StartPulseLoop(const char* threadName);

PulseProplistPtr PulseProperties(
    std::initializer_list<std::pair<const char*, const char*>> entries);
// A property of a list the server sent; empty when it has none.
std::string PulseProperty(const pa_proplist* list, const char* key);

// A context of the program (named, with its icon) on `loop`, connecting to the user's server
// without ever starting one; none when libpulse refuses even to try.
PulseContextPtr ConnectPulseContext(pa_threaded_mainloop* loop, pa_context_notify_cb_t onState,
                                    void* owner);

}  // namespace vocatra
