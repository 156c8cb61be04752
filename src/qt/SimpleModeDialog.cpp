/*
 * Builds a fixed-size dialog holding a scaled image label and a disabled group of four radio
 * buttons, with the first one checked, all placed at fixed pixel positions.
 */
#include "qt/SimpleModeDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "common/Diagnostics.h"

namespace vocatra {

TSimpleForm::TSimpleForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SimpleForm"));
    setFixedSize(559, 462);
    auto* effectImage = new QLabel(this);
    effectImage->setObjectName(QStringLiteral("EffectImage"));
    effectImage->setGeometry(152, 24, 105, 105);
    effectImage->setScaledContents(true);
    auto* modes = new QGroupBox(QStringLiteral("Mode"), this);
    modes->setObjectName(QStringLiteral("EffectModeRadioGroup"));
    modes->setGeometry(16, 8, 113, 189);
    modes->setEnabled(false);
    QFont font(QStringLiteral("Consolas"));
    font.setPixelSize(19);
    modes->setFont(font);
    const char* const items[] = {"None", "Music", "Game", "Movie"};
    for (int i = 0; i < 4; ++i) {
        auto* item = new QRadioButton(QLatin1String(items[i]), modes);
        // Buttons stack 38 pixels apart starting at 28: the fourth sits at 28 + 3 × 38 = 142, so
        // its bottom at 172 stays inside the group's height of 189.
        item->setGeometry(8, 28 + i * 38, 97, 30);
        item->setChecked(i == 0);
    }
    Diagnostic(FormatDiagnostic(u"==> %s\n", u"TSimpleForm::TSimpleForm"));
    setWindowTitle(QStringLiteral("SimpleForm (V%1)").arg(QLatin1String(VOCATRA_VERSION)));
}

}  // namespace vocatra
