#include <cstdlib>

#include "profiles/UserBaseFolders.h"

namespace vocatra {
namespace {

std::filesystem::path Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

// An XDG base folder; relative values are to be ignored, as the base directory rules say.
std::filesystem::path BaseFolder(const char* variable, const char* underHome) {
    std::filesystem::path base = Environment(variable);
    if (base.empty() || base.is_relative()) {
        base = Environment("HOME") / underHome;
    }
    return base;
}

}  // namespace

std::filesystem::path UserBaseFolder(UserBase base) {
    switch (base) {
        case UserBase::Settings:
            return BaseFolder("XDG_CONFIG_HOME", ".config");
        case UserBase::Cache:
            return BaseFolder("XDG_CACHE_HOME", ".cache");
        case UserBase::Home:
            break;
    }
    return Environment("HOME");
}

}  // namespace vocatra
