#include "app/ProgramLocation.h"

#include "app/AppConfig.h"
#include "common/Text.h"

namespace vocatra {

std::filesystem::path ResolveProgramPath(const std::filesystem::path& executable,
                                         const std::filesystem::path& installedDataFolder) {
    std::error_code error;
    if (std::filesystem::is_regular_file(executable.parent_path() / ToPath(kConfigFileName),
                                         error)) {
        return executable;
    }
    return installedDataFolder / executable.filename();
}

}  // namespace vocatra
