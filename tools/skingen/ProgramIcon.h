#pragma once

#include <QPainter>
#include <QString>

namespace skingen {

// The program icon, drawn into a square.
void ProgramIcon(QPainter& p, const QRectF& r);

// The program icon in the desktop's icon theme: a picture of each usual size and a scalable
// one, under `themeFolder`/hicolor/.
bool WriteThemeIcons(const QString& themeFolder);

}  // namespace skingen
