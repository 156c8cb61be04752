#include "qt/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDataStream>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "app/KeyboardControl.h"
#include "app/PointerDispatch.h"
#include "common/Diagnostics.h"
#include "common/Text.h"
#include "platform/linux/ProcessUsage.h"
#include "qt/EqCurvePainter.h"
#include "qt/FormKeys.h"
#include "qt/FormPainter.h"
#include "qt/QtTextMeasurer.h"
#include "qt/StoredTextPainting.h"
#include "ui/DemoBadge.h"

namespace vocatra {
namespace {

// Long enough for the display server, and a compositor, to put the first frame on the screen.
constexpr std::chrono::milliseconds kFirstFrameSettles{250};
// A window that shows no frame by then is taken as settled all the same.
constexpr std::chrono::milliseconds kSettledAtTheLatest{1000};

}  // namespace

MainWindow::MainWindow(SkinnedWindow& skinned, const QString& title, bool demo, QWidget* parent)
    : QWidget(parent),
      skinned_(skinned),
      demo_(demo),
      translucent_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))),
      notificationArea_(&QSystemTrayIcon::isSystemTrayAvailable) {
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(demo ? title + QStringLiteral(" (demo)") : title);
    setAttribute(translucent_ ? Qt::WA_TranslucentBackground : Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    FormAccessibility::InstallFactory();
    QTimer::singleShot(kSettledAtTheLatest, this, &MainWindow::Settle);
    // The check boxes are made when first shown: most sit on pages a session may never open.
    for (const Control& control : skinned_.Form().Controls()) {
        if (control.IsWindowed()) {
            checkBoxes_[control.Name] = nullptr;
        }
    }
    accessibility_ = std::make_unique<FormAccessibility>(*this);
    Refresh();
}

MainWindow::~MainWindow() = default;

void MainWindow::AttachKeyboard(KeyboardControl& keyboard) {
    keyboard_ = &keyboard;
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
    const bool reshaped = FollowShape();
    const QRegion changed = FollowControls();
    if (reshaped) {
        update();
    } else if (!changed.isEmpty()) {
        update(changed);
    }
    accessibility_->Update();
}

bool MainWindow::FollowShape() {
    const FormModel& form = skinned_.Form();
    const QSize size(form.Width(), form.Height());
    static const std::vector<RegionRect> kNoOutline;
    const auto& region = skinned_.Region();
    const std::vector<RegionRect>& rects = region ? region->Rects : kNoOutline;
    if (size == shapeSize_ && rects == shapeRects_) {
        return false;
    }
    shapeSize_ = size;
    shapeRects_ = rects;
    setFixedSize(size);
    const QRegion outline = Outline();
    if (outline.isEmpty()) {
        clearMask();
    } else {
        setMask(outline);
    }
    return true;
}

QRegion MainWindow::FollowControls() {
    const std::vector<Control>& controls = skinned_.Form().Controls();
    const auto area = [](const Control& c) { return QRect(c.Left, c.Top, c.Width, c.Height); };
    QRegion changed;
    if (controls.size() != shown_.size()) {
        shown_ = controls;
        changed = rect();
        for (const Control& control : controls) {
            ShowCheckBox(control);
        }
    } else {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i] == shown_[i]) {
                continue;
            }
            // A control that stays hidden (a value label nobody shows, say) changes nothing seen.
            for (const Control* shown : {&std::as_const(shown_[i]), &controls[i]}) {
                if (shown->Visible) {
                    changed += area(*shown);
                }
            }
            ShowCheckBox(controls[i]);
            shown_[i] = controls[i];
        }
    }
    // The curve, the ring, the badge and the band's readout are painted over the controls and
    // move on their own.
    EqCurve curve = CurveOf(skinned_.Form(), skinned_.Skin(), skinned_.State());
    if (const std::optional<RegionRect> moved = ChangedArea(curve_, curve)) {
        changed +=
            QRect(QPoint(moved->Left, moved->Top), QPoint(moved->Right - 1, moved->Bottom - 1));
        curve_ = std::move(curve);
    }
    for (auto [now, before] :
         {std::pair{FocusRingArea(), &ring_}, std::pair{BadgeArea(), &badge_}}) {
        if (now != *before) {
            changed += *before;
            changed += now;
            *before = now;
        }
    }
    std::optional<BandReadout> readout = ShownReadout();
    const auto boxOf = [](const std::optional<BandReadout>& shown) {
        return shown ? shown->Box : QRect();
    };
    const auto textOf = [](const std::optional<BandReadout>& shown) {
        return shown ? shown->Text : QString();
    };
    if (boxOf(readout) != boxOf(readout_) || textOf(readout) != textOf(readout_)) {
        changed += boxOf(readout_);
        changed += boxOf(readout);
    }
    readout_ = std::move(readout);
    // A box takes the colours of what lies under it, which a page or skin switch changes.
    for (const auto& [name, box] : checkBoxes_) {
        if (box != nullptr && box->isVisibleTo(this) && changed.intersects(box->geometry())) {
            StyleCheckBox(*box, skinned_.Form().Get(name));
        }
    }
    return changed;
}

void MainWindow::StyleCheckBox(QCheckBox& box, const Control& control) const {
    QImage under(1, 1, QImage::Format_RGB32);
    under.fill(Qt::black);
    const QPoint at(control.Left + 1, control.Top + control.Height / 2);
    {
        QPainter painter(&under);
        painter.translate(-at);
        PaintForm(painter, skinned_.Form(), QRect(at, QSize(1, 1)));
    }
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, under.pixelColor(0, 0));
    // The styles draw the box's outline from the window colour: the caption's, so that it
    // stands out from the background as the text does.
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, ToQColor(control.FontColour));
    }
    palette.setColor(QPalette::Highlight, FocusColour());
    box.setPalette(palette);
}

QColor MainWindow::FocusColour() const {
    // The skin's focus colour; the usual selection blue where the skin has none.
    return ToQColor(skinned_.Skin().FocusColour.value_or(RgbColour(0, 120, 215)));
}

QCheckBox* MainWindow::MakeCheckBox(const std::string& name) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QString::fromStdString(name));
    // The skin shows through the box; its colours are the skin's and the pack's (StyleCheckBox).
    // The canvas keeps the keyboard focus and moves it over the boxes as well.
    box->setFocusPolicy(Qt::NoFocus);
    connect(box, &QCheckBox::clicked, this,
            [this, box](bool checked) { emit checkBoxClicked(box->objectName(), checked); });
    return box;
}

void MainWindow::ShowCheckBox(const Control& control) {
    const auto found = checkBoxes_.find(control.Name);
    if (found == checkBoxes_.end()) {
        return;
    }
    QCheckBox*& box = found->second;
    if (box == nullptr) {
        if (!control.Visible) {
            return;
        }
        box = MakeCheckBox(control.Name);
    }
    box->setGeometry(control.Left, control.Top, control.Width, control.Height);
    box->setText(QString::fromStdU16String(control.Caption));
    box->setFont(ToQFont(control.Font));
    box->setChecked(control.Checked);
    box->setEnabled(control.Enabled);
    box->setVisible(control.Visible);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (const QRegion outline = Outline(); translucent_ && !outline.isEmpty()) {
        painter.setClipRegion(outline);  // the rest stays as cleared: transparent
    }
    // Qt's raster painter hands a fill of more than 96 rows to its worker threads and waits for
    // them, a handful of thread switches for each picture: painted in bands of 64 rows, a
    // repaint stays on this thread.
    constexpr int kBandRows = 64;
    for (const QRect& area : event->region()) {
        for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
            const QRect band(area.left(), top, area.width(),
                             std::min(kBandRows, area.bottom() + 1 - top));
            painter.save();
            painter.setClipRect(band, Qt::IntersectClip);
            painter.fillRect(band, Qt::black);
            PaintForm(painter, skinned_.Form(), band, texts_);
            painter.restore();
        }
    }
    // Over the controls, once for the whole repaint: a curve stroked again in every band it
    // crosses costs more than the pictures beneath it. Clipped to the repaint, so that one
    // that does not reach them skips them.
    painter.save();
    painter.setClipRegion(event->region(), Qt::IntersectClip);
    PaintEqCurve(painter, curve_);
    if (readout_) {
        PaintReadout(painter, *readout_);
    }
    painter.restore();
    if (hasFocus()) {
        PaintFocusRing(painter);
    }
    if (demo_ && event->region().intersects(BadgeArea())) {
        PaintDemoBadge(painter);
    }
    if (!painted_) {
        painted_ = true;
        if (DiagnosticsHeard()) {  // the usage reads the process's memory map
            Diagnostic(Utf8ToUtf16("FirstPaint " + ProcessUsageText()));
        }
        QTimer::singleShot(kFirstFrameSettles, this, &MainWindow::Settle);
    }
}

void MainWindow::Settle() {
    if (!settled_) {
        settled_ = true;
        emit firstFrameSettled();
    }
}

QRect MainWindow::BadgeArea() const {
    const std::optional<BadgePlace> place = demo_ ? DemoBadgePlace(skinned_.Form()) : std::nullopt;
    return place ? QRect(place->Left, place->Top, place->Width, place->Height) : QRect();
}

void MainWindow::PaintDemoBadge(QPainter& painter) {
    const std::optional<BadgePlace> place = DemoBadgePlace(skinned_.Form());
    if (!place) {
        return;  // the title says it all the same
    }
    const QRect badge(place->Left, place->Top, place->Width, place->Height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40, 220));
    painter.drawRoundedRect(badge, 4, 4);
    const QString text = QStringLiteral("DEMO");
    QByteArray what;
    QDataStream whatStream(&what, QIODevice::WriteOnly);
    whatStream << text << painter.font().toString() << place->TextPixels;
    PaintTextThroughStore(painter, texts_, badge, what, [&] {
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(place->TextPixels);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(badge, Qt::AlignCenter, text);
    });
    painter.restore();
}

const InteractiveControl* MainWindow::ReadoutBand() const {
    const auto isBand = [](const InteractiveControl* item) {
        return item != nullptr && item->Slider == SliderKind::EqBand;
    };
    if (drag_ != nullptr && drag_->Active && drag_->DragMode == DragState::EqBand) {
        for (const InteractiveControl& item : InteractiveControls()) {
            if (item.Control == drag_->Control) {
                return isBand(&item) ? &item : nullptr;
            }
        }
    }
    const InteractiveControl* focused =
        keyboard_ != nullptr && hasFocus() ? keyboard_->Focused() : nullptr;
    return isBand(focused) && Target(skinned_.Form(), *focused) != nullptr ? focused : nullptr;
}

std::optional<BandReadout> MainWindow::ShownReadout() const {
    const InteractiveControl* band = ReadoutBand();
    if (band == nullptr) {
        return std::nullopt;
    }
    return ReadoutOf(skinned_.Form(), skinned_.Skin(), skinned_.State(), *band, readoutSizes_);
}

QRect MainWindow::FocusRingArea() const {
    const InteractiveControl* focused = keyboard_ != nullptr ? keyboard_->Focused() : nullptr;
    const Control* target = focused != nullptr ? Target(skinned_.Form(), *focused) : nullptr;
    if (target == nullptr || !hasFocus()) {
        return QRect();
    }
    // The ring's rounded outline and its pen stand a few pixels outside the control.
    return QRect(target->Left, target->Top, target->Width, target->Height).adjusted(-4, -4, 4, 4);
}

void MainWindow::PaintFocusRing(QPainter& painter) {
    const InteractiveControl* focused = keyboard_ != nullptr ? keyboard_->Focused() : nullptr;
    const Control* target = focused != nullptr ? Target(skinned_.Form(), *focused) : nullptr;
    if (target == nullptr) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(FocusColour(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(
        QRectF(target->Left, target->Top, target->Width, target->Height).adjusted(-2, -2, 2, 2), 4,
        4);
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

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const std::optional<FormKey> key = KeyOf(*event);
    // A held Space presses once, as a held button does.
    if (keyboard_ == nullptr || !key || (*key == FormKey::Activate && event->isAutoRepeat())) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!keyboard_->KeyPress(*key)) {
        QWidget::keyPressEvent(event);
    }
    Refresh();
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    const std::optional<FormKey> key = KeyOf(*event);
    if (keyboard_ != nullptr && key == FormKey::Activate && !event->isAutoRepeat()) {
        keyboard_->KeyRelease(*key);
        Refresh();
    }
    QWidget::keyReleaseEvent(event);
}

bool MainWindow::focusNextPrevChild(bool next) {
    // Tab moves over the painted controls, not over child widgets.
    if (keyboard_ == nullptr) {
        return QWidget::focusNextPrevChild(next);
    }
    keyboard_->KeyPress(next ? FormKey::NextControl : FormKey::PreviousControl);
    Refresh();
    return true;
}

void MainWindow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    Refresh();
}

void MainWindow::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    Refresh();
}

void MainWindow::wheelEvent(QWheelEvent* event) {
    if (keyboard_ == nullptr) {
        QWidget::wheelEvent(event);
        return;
    }
    // 120 eighths of a degree make a notch; touchpads send them in parts.
    wheelRest_ += event->angleDelta().y();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    const QPoint at = event->position().toPoint();
    if (notches != 0 && keyboard_->Wheel(notches, at.x(), at.y())) {
        Refresh();
    }
    event->accept();
}

void MainWindow::ShowTooltip(const QHelpEvent& event) {
    FormModel& form = skinned_.Form();
    const std::optional<std::u16string> tip =
        TooltipAt(form, skinned_.Language(), event.pos().x(), event.pos().y());
    const Control* under = form.ControlAt(event.pos().x(), event.pos().y());
    if (!tip || under == nullptr) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(event.globalPos(), QString::fromStdU16String(*tip), this,
                       QRect(under->Left, under->Top, under->Width, under->Height));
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
    if (event->type() == QEvent::ToolTip) {
        ShowTooltip(static_cast<const QHelpEvent&>(*event));
        return true;
    }
    return QWidget::event(event);
}

}  // namespace vocatra
