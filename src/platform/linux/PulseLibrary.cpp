#include "platform/linux/PulseLibrary.h"

#include "platform/linux/LoadedLibrary.h"

namespace vocatra {

const PulseFunctions* PulseLibrary() {
    static const std::unique_ptr<const PulseFunctions> functions =
        LoadFunctionTable<PulseFunctions>("libpulse.so.0",
                                          [](void* library, PulseFunctions& table) {
                                              bool complete = true;
#define VOCATRA_PULSE_LOOK_UP(name) \
    complete = LookUpFunction(library, #name, table.name) && complete;
                                              VOCATRA_PULSE_FUNCTIONS(VOCATRA_PULSE_LOOK_UP)
#undef VOCATRA_PULSE_LOOK_UP
                                              return complete;
                                          });
    return functions.get();
}

}  // namespace vocatra
