/*
 * Thin wrappers over dlopen and dlsym: RTLD_NOW resolves every symbol at open, and RTLD_LOCAL
 * keeps them out of later lookups.
 */
#include "platform/linux/LoadedLibrary.h"

#include <dlfcn.h>

namespace vocatra {

void* OpenLibrary(const char* soname) {
    return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

void* LookUpSymbol(void* library, const char* name) {
    return ::dlsym(library, name);
}

}  // namespace vocatra
