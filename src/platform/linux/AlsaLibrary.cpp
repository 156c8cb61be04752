/*
 * Loads alsa-lib's function table on the first call and hands the same table, or null, to every
 * later call.
 */
#include "platform/linux/AlsaLibrary.h"

namespace vocatra {

const AlsaFunctions* AlsaLibrary() {
    static const std::unique_ptr<const AlsaFunctions> functions = LoadFunctionTable<AlsaFunctions>(
        "libasound.so.2", VOCATRA_LOOK_UP_FUNCTIONS(VOCATRA_ALSA_FUNCTIONS));
    return functions.get();
}

}  // namespace vocatra
