#include "ProgramIcon.h"

#include <QDir>
#include <QSvgGenerator>

#include "Drawing.h"

namespace skingen {
namespace {

// The icon is drawn in the units of a 128-pixel square.
constexpr int kDesign = 128;
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon's file for one size folder of the theme ("48x48", "scalable"), its folder made;
// empty when the folder cannot be made.
QString IconFile(const QString& themeFolder, const QString& size, const QString& extension) {
    const QString folder =
        themeFolder + QStringLiteral("/hicolor/") + size + QStringLiteral("/apps");
    return QDir().mkpath(folder) ? folder + QStringLiteral("/vocatra.") + extension : QString();
}

bool WriteScalable(const QString& themeFolder) {
    const QString path = IconFile(themeFolder, QStringLiteral("scalable"), QStringLiteral("svg"));
    if (path.isEmpty()) {
        return false;
    }
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(kDesign, kDesign));
    svg.setViewBox(QRect(0, 0, kDesign, kDesign));
    svg.setTitle(QStringLiteral("Vocatra"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    ProgramIcon(painter, QRectF(0, 0, kDesign, kDesign));
    return painter.end();
}

}  // namespace

void ProgramIcon(QPainter& p, const QRectF& r) {
    Logo(p, r.adjusted(4, 4, -4, -4), DarkPalette());
}

bool WriteThemeIcons(const QString& themeFolder) {
    for (const int size : kSizes) {
        const QString name = QString::number(size);
        const QString path =
            IconFile(themeFolder, name + QLatin1Char('x') + name, QStringLiteral("png"));
        const QImage icon = Render(kDesign, kDesign, double(size) / kDesign, ProgramIcon);
        if (path.isEmpty() || !icon.save(path)) {
            return false;
        }
    }
    return WriteScalable(themeFolder);
}

}  // namespace skingen
