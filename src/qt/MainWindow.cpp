#include "qt/MainWindow.h"

#include <QCheckBox>
#include <QPainter>

#include "qt/FormPainter.h"
#include "qt/QtTextMeasurer.h"

namespace vocatra {

MainWindow::MainWindow(SkinnedWindow& skinned, const QString& title, QWidget* parent)
    : QWidget(parent), skinned_(skinned) {
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(title);
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (const Control& control : skinned_.Form().Controls()) {
        if (control.IsWindowed()) {
            auto* box = new QCheckBox(this);
            box->setObjectName(QString::fromStdString(control.Name));
            // A plain check box fills its own background, so that it reads on any skin.
            box->setAutoFillBackground(true);
            checkBoxes_[control.Name] = box;
        }
    }
    Refresh();
}

QRegion MainWindow::Outline() const {
    const auto& region = skinned_.Region();
    if (!region) {
        return QRegion();
    }
    QRegion outline;
    for (const RegionRect& rect : region->Rects) {
        outline += QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
    }
    return outline;
}

void MainWindow::Refresh() {
    const FormModel& form = skinned_.Form();
    setFixedSize(form.Width(), form.Height());
    const QRegion outline = Outline();
    if (outline.isEmpty()) {
        clearMask();
    } else {
        setMask(outline);
    }
    for (const auto& [name, box] : checkBoxes_) {
        const Control& control = form.Get(name);
        box->setGeometry(control.Left, control.Top, control.Width, control.Height);
        box->setText(QString::fromStdU16String(control.Caption));
        box->setFont(ToQFont(control.Font));
        box->setChecked(control.Checked);
        box->setEnabled(control.Enabled);
        box->setVisible(control.Visible);
    }
    update();
}

void MainWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    PaintForm(painter, skinned_.Form());
}

QImage MainWindow::Render() {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRegion outline = Outline();
    render(&painter, QPoint(), outline.isEmpty() ? QRegion(rect()) : outline);
    return image;
}

}  // namespace vocatra
