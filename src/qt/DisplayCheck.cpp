/*
 * Checks before Qt starts whether a display can be reached, and while the guard lives turns Qt's
 * fatal messages into a plain message and exit code 1. The guard's handler keeps the one it
 * replaced, passes every non-fatal message on to it, and puts it back when the guard ends.
 */
#include "qt/DisplayCheck.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace vocatra {
namespace {

QtMessageHandler previousHandler = nullptr;

// Any fatal message ends this way, not only a display failure; _Exit ends at once, without exit
// handlers or static destructors.
void EndWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        std::_Exit(EXIT_FAILURE);
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
}

}  // namespace

bool GraphicalSessionAvailable(const QString& platform) {
    const QString chosen = platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platform;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (chosen.isEmpty()) {
        return x11 || wayland;
    }
    // "wayland;xcb" tries each in turn; "xcb:option" carries options.
    for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        // An xcb entry needs DISPLAY, a name starting with wayland needs WAYLAND_DISPLAY, and any
        // other platform is taken to need no display, so "wayland;offscreen" passes with neither
        // set.
        if (name == QLatin1String("xcb")                ? x11
            : name.startsWith(QLatin1String("wayland")) ? wayland
                                                        : true) {
            return true;
        }
    }
    return false;
}

DisplayFailureGuard::DisplayFailureGuard() {
    previousHandler = qInstallMessageHandler(EndWithoutDisplay);
}

DisplayFailureGuard::~DisplayFailureGuard() {
    qInstallMessageHandler(previousHandler);
}

}  // namespace vocatra
