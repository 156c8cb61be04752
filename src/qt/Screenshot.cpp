#include "qt/Screenshot.h"

#include <QSaveFile>

#include "qt/MainWindow.h"

namespace vocatra {

Status SaveScreenshot(SkinnedWindow& skinned, const QString& title, std::int32_t page,
                      const QString& file, bool demo) {
    Status shown = skinned.SelectPage(page);
    if (!shown) {
        return shown;
    }
    MainWindow window(skinned, title, demo);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !window.Render().save(&out, "PNG") || !out.commit()) {
        return Error{u"Cannot write the screenshot '" + file.toStdU16String() + u"'"};
    }
    return Ok();
}

}  // namespace vocatra
