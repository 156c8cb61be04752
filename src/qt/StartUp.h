#pragma once

#include <QString>
#include <string>
#include <vector>

#include "app/AppConfig.h"

namespace vocatra {

// Finds the program folder and reads the configuration; writes nothing, so that a start that
// ends at the single-instance check leaves every file alone. The demo keeps its settings in a
// folder of its own inside the per-user one, so that it never changes those of the chip.
AppConfig LoadConfiguration(const QString& executablePath, bool demo = false);

// The English and the native name of the language the user's messages are in (LC_ALL, else
// LC_MESSAGES, else LANG; "de_DE.UTF-8" gives "German" and "Deutsch"); none for "C", "POSIX"
// or nothing set.
std::vector<std::u16string> LocaleLanguageNames();

}  // namespace vocatra
