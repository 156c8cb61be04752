/*
 * Builds the offer as a child frame of the main window, hidden at first: a wrapped text line over
 * two buttons pushed to the right, in fixed dark colours. Show fills its texts from the window's
 * language pack, then places and raises the panel; the switch button hides it and emits accepted,
 * the stay button only hides it.
 */
#include "qt/DemoSwitchOffer.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "qt/MainWindow.h"

namespace vocatra {
namespace {

constexpr int kMargin = 8;

}  // namespace

DemoSwitchOffer::DemoSwitchOffer(MainWindow& window) : QFrame(&window), window_(window) {
    setObjectName(QStringLiteral("demoSwitchOffer"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x12, 0x1a, 0x24));
    colours.setColor(QPalette::WindowText, QColor(0xe6, 0xed, 0xf3));
    setPalette(colours);
    text_.setWordWrap(true);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(kMargin, kMargin / 2, kMargin, kMargin / 2);
    lines->addWidget(&text_);
    auto* choices = new QHBoxLayout;
    choices->addStretch(1);
    choices->addWidget(&switch_);
    choices->addWidget(&stay_);
    lines->addLayout(choices);
    connect(&switch_, &QPushButton::clicked, this, [this] {
        hide();
        emit accepted();
    });
    connect(&stay_, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

QString DemoSwitchOffer::LanguageText(std::u16string_view key) const {
    return QString::fromStdU16String(window_.Skinned().LanguageText(key));
}

QString DemoSwitchOffer::Text() const {
    return LanguageText(u"LabelDemoChipFound");
}

void DemoSwitchOffer::Show() {
    text_.setText(Text());
    switch_.setText(LanguageText(u"LabelDemoSwitch"));
    stay_.setText(LanguageText(u"LabelDemoStay"));
    // Over the foot of the left panel, a picture only, else across the foot of the window.
    const Control* panel = window_.Skinned().Form().Find("MainLeftImage");
    // The left panel counts only when it is visible and wider than both margins together;
    // otherwise the whole window's rectangle is used.
    QRect area = panel != nullptr && panel->Visible && panel->Width > 2 * kMargin
                     ? QRect(panel->Left, panel->Top, panel->Width, panel->Height)
                     : window_.rect();
    area = area.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Bottom-aligned in the inset area and as tall as the wrapped text needs at that width, never
    // taller than the area: for an area from 10 to 109 and text needing 60, the panel spans 50 to
    // 109.
    const int height = std::min(area.height(), heightForWidth(area.width()));
    setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    show();
    raise();
}

}  // namespace vocatra
