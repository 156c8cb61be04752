#include "app/ProgramLocation.h"

#include "common/FileNames.h"
#include "common/Text.h"

namespace vocatra {
namespace {

bool HoldsConfiguration(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / ToPath(kConfigFileName), error);
}

}  // namespace

std::filesystem::path ResolveProgramPath(const std::filesystem::path& executable,
                                         const std::filesystem::path& dataFolder) {
    const std::filesystem::path installed =
        (executable.parent_path() / dataFolder).lexically_normal() / executable.filename();
    if (!HoldsConfiguration(installed.parent_path()) &&
        HoldsConfiguration(executable.parent_path())) {
        return executable;
    }
    return installed;
}

}  // namespace vocatra
