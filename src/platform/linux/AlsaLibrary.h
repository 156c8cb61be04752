#pragma once

#include <alsa/asoundlib.h>

#include "platform/linux/LoadedLibrary.h"

namespace vocatra {

// The alsa-lib functions the program calls, by their own names and types.
#define VOCATRA_ALSA_FUNCTIONS(X)     \
    X(snd_ctl_close)                  \
    X(snd_ctl_elem_id_free)           \
    X(snd_ctl_elem_id_malloc)         \
    X(snd_ctl_elem_id_set_interface)  \
    X(snd_ctl_elem_id_set_name)       \
    X(snd_ctl_elem_read)              \
    X(snd_ctl_elem_value_free)        \
    X(snd_ctl_elem_value_get_boolean) \
    X(snd_ctl_elem_value_malloc)      \
    X(snd_ctl_elem_value_set_boolean) \
    X(snd_ctl_elem_value_set_id)      \
    X(snd_ctl_elem_write)             \
    X(snd_ctl_open)

struct AlsaFunctions {
    VOCATRA_ALSA_FUNCTIONS(VOCATRA_FUNCTION_POINTER)
};

// alsa-lib, loaded at the first call; null when it is not installed or lacks a function.
const AlsaFunctions* AlsaLibrary();

// For code that runs only once the control device is open, which the library was needed for.
inline const AlsaFunctions& Alsa() {
    return *AlsaLibrary();
}

}  // namespace vocatra
