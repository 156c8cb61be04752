/*
 * Loads libpulse once, at the first call, under C++'s thread-safe static initialization. A failed
 * load stays null for the rest of the run.
 */
#include "platform/linux/PulseLibrary.h"

namespace vocatra {

const PulseFunctions* PulseLibrary() {
    static const std::unique_ptr<const PulseFunctions> functions =
        LoadFunctionTable<PulseFunctions>("libpulse.so.0",
                                          VOCATRA_LOOK_UP_FUNCTIONS(VOCATRA_PULSE_FUNCTIONS));
    return functions.get();
}

}  // namespace vocatra
