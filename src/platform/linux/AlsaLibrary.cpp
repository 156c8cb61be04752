#include "platform/linux/AlsaLibrary.h"

#include "platform/linux/LoadedLibrary.h"

namespace vocatra {

const AlsaFunctions* AlsaLibrary() {
    static const std::unique_ptr<const AlsaFunctions> functions =
        LoadFunctionTable<AlsaFunctions>("libasound.so.2", [](void* library, AlsaFunctions& table) {
            bool complete = true;
#define VOCATRA_ALSA_LOOK_UP(name) \
    complete = LookUpFunction(library, #name, table.name) && complete;
            VOCATRA_ALSA_FUNCTIONS(VOCATRA_ALSA_LOOK_UP)
#undef VOCATRA_ALSA_LOOK_UP
            return complete;
        });
    return functions.get();
}

}  // namespace vocatra
