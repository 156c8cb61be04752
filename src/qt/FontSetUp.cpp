/*
 * One thread runs FcInit from construction; the next waits for it, then measures a text so Qt
 * builds its font database.
 */
#include "qt/FontSetUp.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace vocatra {

FontSetUp::FontSetUp() : fontconfig_([] { FcInit(); }) {}

std::jthread FontSetUp::ContinueWithQt() {
    return std::jthread([this] {
        fontconfig_.join();
        QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("Vocatra"));
    });
}

}  // namespace vocatra
