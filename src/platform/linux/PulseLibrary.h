/*
 * Lists the libpulse functions the program needs and defines a table with one pointer per
 * function. The pointers are filled by name lookups in a library that is opened only when sound is
 * first wanted. The X-macro list drives both the table members and their lookups, so adding a name
 * there adds the member and its lookup together. Each name must be declared by the pulse headers
 * included here, because a member's type comes from decltype of the real function. A missing
 * library or function makes the whole table null, not partly filled.
 */
#pragma once

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <pulse/volume.h>

#include "platform/linux/LoadedLibrary.h"

namespace vocatra {

// The libpulse functions the program calls, by their own names and types.
#define VOCATRA_PULSE_FUNCTIONS(X)           \
    X(pa_context_connect)                    \
    X(pa_context_disconnect)                 \
    X(pa_context_errno)                      \
    X(pa_context_get_module_info_list)       \
    X(pa_context_get_sink_info_list)         \
    X(pa_context_get_source_info_list)       \
    X(pa_context_get_state)                  \
    X(pa_context_load_module)                \
    X(pa_context_new_with_proplist)          \
    X(pa_context_set_source_mute_by_index)   \
    X(pa_context_set_source_port_by_index)   \
    X(pa_context_set_source_volume_by_index) \
    X(pa_context_set_state_callback)         \
    X(pa_context_set_subscribe_callback)     \
    X(pa_context_subscribe)                  \
    X(pa_context_unload_module)              \
    X(pa_context_unref)                      \
    X(pa_cvolume_max)                        \
    X(pa_cvolume_set)                        \
    X(pa_gettimeofday)                       \
    X(pa_mainloop_api_once)                  \
    X(pa_operation_cancel)                   \
    X(pa_operation_unref)                    \
    X(pa_proplist_free)                      \
    X(pa_proplist_gets)                      \
    X(pa_proplist_new)                       \
    X(pa_proplist_sets)                      \
    X(pa_stream_begin_write)                 \
    X(pa_stream_cancel_write)                \
    X(pa_stream_connect_playback)            \
    X(pa_stream_connect_record)              \
    X(pa_stream_disconnect)                  \
    X(pa_stream_drop)                        \
    X(pa_stream_get_context)                 \
    X(pa_stream_get_state)                   \
    X(pa_stream_new_with_proplist)           \
    X(pa_stream_peek)                        \
    X(pa_stream_readable_size)               \
    X(pa_stream_set_read_callback)           \
    X(pa_stream_set_state_callback)          \
    X(pa_stream_set_write_callback)          \
    X(pa_stream_unref)                       \
    X(pa_stream_write)                       \
    X(pa_strerror)                           \
    X(pa_threaded_mainloop_free)             \
    X(pa_threaded_mainloop_get_api)          \
    X(pa_threaded_mainloop_in_thread)        \
    X(pa_threaded_mainloop_lock)             \
    X(pa_threaded_mainloop_new)              \
    X(pa_threaded_mainloop_set_name)         \
    X(pa_threaded_mainloop_start)            \
    X(pa_threaded_mainloop_stop)             \
    X(pa_threaded_mainloop_unlock)           \
    X(pa_timeval_add)

// Each member has the listed function's own type and name and is null until LoadFunctionTable
// fills it.
struct PulseFunctions {
    VOCATRA_PULSE_FUNCTIONS(VOCATRA_FUNCTION_POINTER)
};

// libpulse, loaded at the first call; null when it is not installed or lacks a function, which
// the program takes as a sound server that cannot be reached.
const PulseFunctions* PulseLibrary();

// For code that runs only once a main loop exists, which the library was needed for.
inline const PulseFunctions& Pulse() {
    // Precondition: PulseLibrary() has already returned non-null. Callers use this only on paths
    // that exist after a main loop was made with the library.
    return *PulseLibrary();
}

}  // namespace vocatra
