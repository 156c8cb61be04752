/*
 * Builds the main window off-screen, renders it and writes the picture as PNG through QSaveFile,
 * so the target is replaced only after a complete write.
 */
#include "qt/Screenshot.h"

#include <QSaveFile>

#include "qt/MainWindow.h"

namespace vocatra {

Status SaveScreenshot(SkinnedWindow& skinned, const QString& title, const QString& file,
                      bool demo) {
    MainWindow window(skinned, title, demo);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !window.Render().save(&out, "PNG") || !out.commit()) {
        return Error{u"Cannot write the screenshot '" + file.toStdU16String() + u"'"};
    }
    return Ok();
}

}  // namespace vocatra
