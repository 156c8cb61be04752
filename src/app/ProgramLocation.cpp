#include "app/ProgramLocation.h"

#include "common/FileNames.h"
#include "common/Text.h"

namespace vocatra {
namespace {

// Whatever stands at the name counts, a broken link too: the start then says what is wrong
// with it rather than that the files are missing.
bool HoldsConfiguration(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::exists(
        std::filesystem::symlink_status(folder / ToPath(kConfigFileName), error));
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
