#include "qt/StartUp.h"

#include "app/ProgramLocation.h"
#include "common/Text.h"

namespace vocatra {

AppConfig LoadConfiguration(const QString& executablePath) {
    const std::filesystem::path program =
        ResolveProgramPath(executablePath.toStdString(), VOCATRA_INSTALL_DATA_DIR);
    AppConfig config;
    LoadAppConfig(config, FromPath(program), kConfigFileName);
    return config;
}

}  // namespace vocatra
