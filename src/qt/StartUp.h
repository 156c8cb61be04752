#pragma once

#include <QString>

#include "app/AppConfig.h"

namespace vocatra {

// Finds the program folder, reads the configuration and prepares the per-user folder.
AppConfig LoadConfiguration(const QString& executablePath);

}  // namespace vocatra
