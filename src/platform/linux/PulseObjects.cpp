/*
 * Builds the libpulse objects the sound server code starts from: a threaded main loop whose thread
 * already runs, property lists, and a context that begins connecting at once and reports its
 * progress through a state callback.
 */
#include "platform/linux/PulseObjects.h"

namespace vocatra {

PulseLoopPtr StartPulseLoop(const char* threadName) {
    // When libpulse could not be loaded no call into it can be made, so there is no loop either.
    if (PulseLibrary() == nullptr) {
        return nullptr;
    }
    pa_threaded_mainloop* loop = Pulse().pa_threaded_mainloop_new();
    if (loop == nullptr) {
        return nullptr;
    }
    Pulse().pa_threaded_mainloop_set_name(loop, threadName);
    if (Pulse().pa_threaded_mainloop_start(loop) < 0) {
        // A loop whose thread failed to start is freed here directly: no PulseLoopPtr owns it yet,
        // and that deleter would also try to stop it.
        Pulse().pa_threaded_mainloop_free(loop);
        return nullptr;
    }
    return PulseLoopPtr(loop);
}

PulseProplistPtr PulseProperties(
    std::initializer_list<std::pair<const char*, const char*>> entries) {
    PulseProplistPtr list(Pulse().pa_proplist_new());
    for (const auto& [key, value] : entries) {
        Pulse().pa_proplist_sets(list.get(), key, value);
    }
    return list;
}

std::string PulseProperty(const pa_proplist* list, const char* key) {
    // A null list and a key the list lacks both give the empty string.
    const char* value = list != nullptr ? Pulse().pa_proplist_gets(list, key) : nullptr;
    return value != nullptr ? value : "";
}

PulseContextPtr ConnectPulseContext(pa_threaded_mainloop* loop, pa_context_notify_cb_t onState,
                                    void* owner) {
    const PulseProplistPtr properties =
        PulseProperties({{PA_PROP_APPLICATION_NAME, "Vocatra"},
                         {PA_PROP_APPLICATION_ID, "vocatra"},
                         {PA_PROP_APPLICATION_ICON_NAME, "vocatra"}});
    PulseContextPtr context(Pulse().pa_context_new_with_proplist(
        Pulse().pa_threaded_mainloop_get_api(loop), "Vocatra", properties.get()));
    if (!context) {
        return nullptr;
    }
    // The state callback is set before connecting, so no state change of the connection goes
    // unreported.
    Pulse().pa_context_set_state_callback(context.get(), onState, owner);
    // Starting a server of our own would be a wait, and not the user's choice. A failure is the
    // context's state, of which the owner hears through its callback.
    (void)Pulse().pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    return context;
}

}  // namespace vocatra
