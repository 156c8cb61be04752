/*
 * Reads the program's configuration from the folder resolved from the executable's path, and gives
 * the demo a profile folder of its own. Also reads the user's message language from the
 * environment and returns its English and native names.
 */
#include "qt/StartUp.h"

#include <QLocale>

#include "app/ProgramLocation.h"
#include "common/Text.h"

namespace vocatra {

AppConfig LoadConfiguration(const QString& executablePath, bool demo) {
    const std::filesystem::path program =
        ResolveProgramPath(executablePath.toStdString(), VOCATRA_DATA_DIR_FROM_BIN);
    AppConfig config;
    LoadAppConfig(config, FromPath(program), kConfigFileName);
    // With an install folder "X" the demo's profile is "X/Demo"; with none set it is just "Demo".
    if (demo) {
        config.ProfileFolderName =
            config.InstallFolderName.empty() ? u"Demo" : config.InstallFolderName + u"/Demo";
    }
    return config;
}

std::vector<std::u16string> LocaleLanguageNames() {
    QString name;
    // The first non-empty variable wins, so LC_ALL overrides LANG even when LANG is also set.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty()) {
            break;
        }
    }
    if (name.isEmpty() || name == QLatin1String("C") || name.startsWith(QLatin1String("C.")) ||
        name == QLatin1String("POSIX")) {
        return {};
    }
    const QLocale locale(name);
    // QLocale falls back to the C locale for a name it cannot parse, so an unknown name also gives
    // no names.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) {
        return {};
    }
    return {QLocale::languageToString(locale.language()).toStdU16String(),
            locale.nativeLanguageName().toStdU16String()};
}

}  // namespace vocatra
