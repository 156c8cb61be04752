#pragma once

#include <QString>

#include "app/AppConfig.h"

namespace vocatra {

// Finds the program folder and reads the configuration; writes nothing, so that a start that
// ends at the single-instance check leaves every file alone.
AppConfig LoadConfiguration(const QString& executablePath);

}  // namespace vocatra
