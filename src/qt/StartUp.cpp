#include "qt/StartUp.h"

#include "app/ProgramLocation.h"
#include "common/Text.h"
#include "profiles/UserFolders.h"

namespace vocatra {

AppConfig LoadConfiguration(const QString& executablePath) {
    const std::filesystem::path program =
        ResolveProgramPath(executablePath.toStdString(), VOCATRA_INSTALL_DATA_DIR);
    AppConfig config;
    LoadAppConfig(config, FromPath(program), kConfigFileName);
    // Without a folder name the per-user files would land loose in the configuration root.
    if (!config.InstallFolderName.empty()) {
        EnsureUserChoiceFile(ProfileFolder(config.InstallFolderName));
    }
    return config;
}

}  // namespace vocatra
