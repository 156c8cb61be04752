#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/EqCurve.h"
#include "app/SkinnedWindow.h"
#include "qt/EqCurvePainter.h"
#include "qt/FormAccessibility.h"

class QCheckBox;

namespace vocatra {

class RenderedTextStore;

class KeyboardControl;
struct DragState;
struct InteractiveControl;

// The borderless main window: one canvas that paints the skinned form in z-order, shaped by
// the skin's region, with the plain check boxes as child widgets placed by the form. It
// reports the left button's presses, moves and releases in client and screen coordinates and
// keeps the pointer while the button is down, so a drag follows it outside the window. Keys
// and the wheel go to the form's keyboard control, which the canvas shows with a focus ring;
// assistive technology reads the shown page's controls, and controls without a caption have
// tooltips.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // A demo window says so in its title and with a badge on the canvas.
    MainWindow(SkinnedWindow& skinned, const QString& title, bool demo = false,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // From now on keys and the wheel act on the form.
    void AttachKeyboard(KeyboardControl& keyboard);
    KeyboardControl* Keyboard() const { return keyboard_; }
    // From now on a band slider that is dragged shows its value beside it.
    void AttachDrag(const DragState& drag) { drag_ = &drag; }
    const SkinnedWindow& Skinned() const { return skinned_; }
    // From now on captions are drawn through the store (see PaintTextThroughStore).
    void UseTextStore(RenderedTextStore* texts) { texts_ = texts; }
    FormAccessibility& Accessibility() { return *accessibility_; }

    // Takes over what changed in the form since the last call: the size and outline when the
    // skin's changed, the check boxes that changed, and repaints only the places of the
    // controls that changed (where they were and where they are).
    void Refresh();

    // The window as it looks now, outside its outline transparent.
    QImage Render();

    // Only the notification-area icon remains; without a notification area the window is
    // minimised instead, so that its taskbar entry brings it back.
    void HideToTray();
    // How the window learns whether the desktop has a notification area (Qt's answer unless
    // a test says otherwise).
    void SetNotificationAreaTest(std::function<bool()> available) {
        notificationArea_ = std::move(available);
    }
    // Shown again, in front and active.
    void RestoreFromTray();
    // An ordinary minimise that keeps the taskbar button (a system minimise hides to the tray).
    void MinimizePlain();
    // The window follows the pointer until the left button is released: the window manager
    // moves it where it can, else the window moves itself.
    void StartDrag();

  signals:
    void pointerPressed(QPoint client, QPoint screen);
    void pointerMoved(QPoint screen);
    void pointerReleased(QPoint client, QPoint screen);
    void activated();
    // Once, a moment after the window first painted, or a second after it was made when it is
    // not painted by then (started hidden or minimised): for the work that the first frame need
    // not wait for, nor share the processor with while it reaches the screen.
    void firstFrameSettled();
    // The user ticked or unticked one of the plain check boxes (named as its control).
    void checkBoxClicked(const QString& name, bool checked);
    // The window system asks the window to close: the program ends.
    void closeRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QRegion Outline() const;
    // Size and mask follow the skin; true when they changed.
    bool FollowShape();
    // The area to repaint for the controls that changed; the check boxes follow their controls.
    QRegion FollowControls();
    QCheckBox* MakeCheckBox(const std::string& name);
    void ShowCheckBox(const Control& control);
    // The box's background and indicator in the colour under it, its text in its caption's.
    void StyleCheckBox(QCheckBox& box, const Control& control) const;
    QColor FocusColour() const;
    QRect FocusRingArea() const;
    QRect BadgeArea() const;
    // The band slider whose value shows beside it: the one dragged, else the one focused.
    const InteractiveControl* ReadoutBand() const;
    // The dragged or focused band's readout as the form now is; none without one.
    std::optional<BandReadout> ShownReadout() const;
    void PaintDemoBadge(QPainter& painter);
    void PaintFocusRing(QPainter& painter);
    void Settle();
    void ShowTooltip(const QHelpEvent& event);

    SkinnedWindow& skinned_;
    bool demo_;
    // On Wayland the window's mask does not cut its outline: the window is translucent there,
    // and only the outline is painted.
    bool translucent_;
    bool painted_ = false;
    bool settled_ = false;
    bool plainMinimize_ = false;
    QPoint pressScreen_;
    std::optional<QPoint> manualDragOffset_;  // pointer to window origin while it moves itself
    std::map<std::string, QCheckBox*> checkBoxes_;  // none yet for a box never shown
    // What the last refresh took over: the window's shape, the controls, the focus ring.
    QSize shapeSize_;
    std::vector<RegionRect> shapeRects_;
    std::vector<Control> shown_;
    QRect ring_;
    QRect badge_;
    mutable TextSizes readoutSizes_;
    std::optional<BandReadout> readout_;  // worked out once a refresh, painted as it stands
    EqCurve curve_;
    std::function<bool()> notificationArea_;
    KeyboardControl* keyboard_ = nullptr;
    const DragState* drag_ = nullptr;
    RenderedTextStore* texts_ = nullptr;
    std::unique_ptr<FormAccessibility> accessibility_;
    int wheelRest_ = 0;  // eighths of a degree short of a whole notch
};

}  // namespace vocatra
