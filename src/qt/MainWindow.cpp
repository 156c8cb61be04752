#include "qt/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include "common/Diagnostics.h"
#include "qt/FormPainter.h"
#include "qt/QtTextMeasurer.h"

namespace vocatra {

MainWindow::MainWindow(SkinnedWindow& skinned, const QString& title, bool demo, QWidget* parent)
    : QWidget(parent),
      skinned_(skinned),
      demo_(demo),
      translucent_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))),
      notificationArea_(&QSystemTrayIcon::isSystemTrayAvailable) {
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(demo ? title + QStringLiteral(" (demo)") : title);
    setAttribute(translucent_ ? Qt::WA_TranslucentBackground : Qt::WA_OpaquePaintEvent);
    for (const Control& control : skinned_.Form().Controls()) {
        if (control.IsWindowed()) {
            auto* box = new QCheckBox(this);
            box->setObjectName(QString::fromStdString(control.Name));
            // A plain check box fills its own background, so that it reads on any skin.
            box->setAutoFillBackground(true);
            connect(box, &QCheckBox::clicked, this, [this, box](bool checked) {
                emit checkBoxClicked(box->objectName(), checked);
            });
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
    if (const QRegion outline = Outline(); translucent_ && !outline.isEmpty()) {
        painter.setClipRegion(outline);  // the rest stays as cleared: transparent
    }
    painter.fillRect(rect(), Qt::black);
    PaintForm(painter, skinned_.Form());
    if (demo_) {
        PaintDemoBadge(painter);
    }
    if (!painted_) {
        painted_ = true;
        Diagnostic(u"FirstPaint");
    }
}

void MainWindow::PaintDemoBadge(QPainter& painter) {
    // In the title bar, beside the program's name, clear of every control.
    const QRect badge(190, 14, 52, 16);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40, 220));
    painter.drawRoundedRect(badge, 4, 4);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, QStringLiteral("DEMO"));
    painter.restore();
}

QImage MainWindow::Render() {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRegion outline = Outline();
    render(&painter, QPoint(), outline.isEmpty() ? QRegion(rect()) : outline);
    return image;
}

void MainWindow::HideToTray() {
    // A window hidden with no icon to bring it back would run on unseen.
    if (!notificationArea_()) {
        MinimizePlain();
        return;
    }
    hide();
}

void MainWindow::RestoreFromTray() {
    plainMinimize_ = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::MinimizePlain() {
    plainMinimize_ = true;
    showMinimized();
}

void MainWindow::StartDrag() {
    releaseMouse();
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    // The platform cannot move the window for us: follow the pointer until the release.
    manualDragOffset_ = pressScreen_ - pos();
    grabMouse();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressScreen_ = event->globalPosition().toPoint();
    grabMouse();
    emit pointerPressed(event->position().toPoint(), pressScreen_);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint screen = event->globalPosition().toPoint();
    if (manualDragOffset_) {
        move(screen - *manualDragOffset_);
    }
    emit pointerMoved(screen);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    releaseMouse();
    manualDragOffset_.reset();
    emit pointerReleased(event->position().toPoint(), event->globalPosition().toPoint());
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    if (!isMinimized()) {
        plainMinimize_ = false;
    } else if (!plainMinimize_ && notificationArea_()) {
        // The window manager's minimise leaves only the tray icon; hide once the state
        // change is through.
        QTimer::singleShot(0, this, &MainWindow::HideToTray);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closeRequested();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        emit activated();
    }
    return QWidget::event(event);
}

}  // namespace vocatra
