/*
 * Exposes the painted window to screen readers through Qt's accessibility layer. Each control and
 * readout gets its own interface, registered by FormAccessibility and looked up by the address of
 * its entry; a factory gives the main window an interface whose children are the controls and
 * readouts shown now plus visible child frames. The interfaces keep no state and read names,
 * values and states from the window on each query, while Update compares what is shown with the
 * last snapshot and sends Qt name, state, value, reorder and focus events for the differences.
 */
#include "qt/FormAccessibility.h"

#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QFrame>
#include <QWindow>
#include <cmath>

#include "app/KeyboardControl.h"
#include "qt/MainWindow.h"

namespace vocatra {
namespace {

QString ToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Speaker and Button both read as a push button; the final return covers a role value outside the
// listed ones.
QAccessible::Role RoleOf(ControlRole role) {
    switch (role) {
        case ControlRole::Button:
        case ControlRole::Speaker:
            return QAccessible::Button;
        case ControlRole::Choice:
            return QAccessible::RadioButton;
        case ControlRole::PageTab:
            return QAccessible::PageTab;
        case ControlRole::Slider:
            return QAccessible::Slider;
        // Qt's AT-SPI bridge has no toggle-button role (a checkable button reads as a push
        // button), so a switch is told as the check box it acts as.
        case ControlRole::Toggle:
        case ControlRole::CheckBox:
            return QAccessible::CheckBox;
    }
    return QAccessible::Button;
}

// A part of the painted window without children of its own; Qt owns it once registered.
class PaintedAccessible : public QAccessibleInterface {
  public:
    // The window is held through a QPointer, so once it is destroyed isValid turns false instead
    // of reading freed memory.
    explicit PaintedAccessible(MainWindow& window) : window_(&window) {}

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_->windowHandle(); }
    // The parent is the window's own interface, which the installed factory provides.
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(window_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

  protected:
    // Controls are placed in window pixels; mapping the top-left corner to the screen and keeping
    // the size gives the screen rectangle, and a control not shown gives an empty one.
    QRect ScreenRect(const Control* shown) const {
        if (shown == nullptr) {
            return QRect();
        }
        return QRect(window_->mapToGlobal(QPoint(shown->Left, shown->Top)),
                     QSize(shown->Width, shown->Height));
    }

    QPointer<MainWindow> window_;
};

// One control of the painted window.
class ControlAccessible final : public PaintedAccessible,
                                public QAccessibleActionInterface,
                                public QAccessibleValueInterface {
  public:
    ControlAccessible(MainWindow& window, const InteractiveControl& item)
        : PaintedAccessible(window), item_(item) {}

    // Name and description come through the language pack; only a slider has a value text, built
    // from its current value.
    QString text(QAccessible::Text type) const override {
        const SkinnedWindow& skinned = window_->Skinned();
        switch (type) {
            case QAccessible::Name:
                return ToQString(ControlName(skinned.Form(), skinned.Language(), item_));
            case QAccessible::Description:
                return ToQString(TipText(skinned.Language(), item_));
            case QAccessible::Value:
                return item_.Role == ControlRole::Slider
                           ? ToQString(
                                 ValueText(item_, ValueOf(skinned.Form(), skinned.Skin(), item_)))
                           : QString();
            default:
                return QString();
        }
    }
    QRect rect() const override { return ScreenRect(Target(window_->Skinned().Form(), item_)); }
    QAccessible::Role role() const override { return RoleOf(item_.Role); }

    // A control with no target in the form reads as invisible and nothing else. Focus needs both
    // the keyboard focus on this entry and the window having focus. An on/off state marks a page
    // tab selected and any other role checked.
    QAccessible::State state() const override {
        QAccessible::State state;
        const SkinnedWindow& skinned = window_->Skinned();
        const Control* target = Target(skinned.Form(), item_);
        if (target == nullptr) {
            state.invisible = true;
            return state;
        }
        state.disabled = !target->Enabled;
        state.focusable = target->Enabled;
        const KeyboardControl* keyboard = window_->Keyboard();
        state.focused = keyboard != nullptr && keyboard->Focused() == &item_ && window_->hasFocus();
        if (const std::optional<bool> on = IsOn(skinned.Form(), skinned.State(), item_)) {
            if (item_.Role == ControlRole::PageTab) {
                state.selectable = true;
                state.selected = *on;
            } else {
                state.checkable = true;
                state.checked = *on;
            }
        }
        return state;
    }

    // Every control offers actions; only sliders also offer a value, so no value is seen for
    // buttons.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        if (type == QAccessible::ValueInterface && item_.Role == ControlRole::Slider) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return nullptr;
    }

    // Actions: press (and toggle) for buttons, increase and decrease for sliders.
    QStringList actionNames() const override {
        // Speakers list none; toggles and check boxes list press and toggle, which doAction treats
        // alike.
        switch (item_.Role) {
            case ControlRole::Slider:
                return {increaseAction(), decreaseAction()};
            case ControlRole::Speaker:
                return {};
            case ControlRole::Toggle:
            case ControlRole::CheckBox:
                return {pressAction(), toggleAction()};
            default:
                return {pressAction()};
        }
    }
    // Does nothing without keyboard control or while the control has no target; press and toggle
    // both activate, increase and decrease step by one, and any other name returns before the
    // window is refreshed.
    void doAction(const QString& name) override {
        KeyboardControl* keyboard = window_->Keyboard();
        if (keyboard == nullptr || Target(window_->Skinned().Form(), item_) == nullptr) {
            return;
        }
        if (name == pressAction() || name == toggleAction()) {
            keyboard->Activate(item_);
        } else if (name == increaseAction() || name == decreaseAction()) {
            keyboard->Step(item_, name == increaseAction() ? 1 : -1);
        } else {
            return;
        }
        window_->Refresh();
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction() || name == toggleAction()) {
            return {QStringLiteral("Space")};
        }
        if (name == increaseAction()) {
            return {QStringLiteral("Up")};
        }
        if (name == decreaseAction()) {
            return {QStringLiteral("Down")};
        }
        return {};
    }

    // Values of sliders.
    QVariant currentValue() const override { return Value().Value; }
    QVariant maximumValue() const override { return Value().Maximum; }
    QVariant minimumValue() const override { return Value().Minimum; }
    // The range divided by the travel's steps, at least one: a range of 0 to 24 over 12 steps
    // gives 2.
    QVariant minimumStepSize() const override {
        const SliderValue value = Value();
        const SliderTravel travel = TravelOf(window_->Skinned().Skin(), item_.Slider);
        return (value.Maximum - value.Minimum) / std::max(travel.Steps, 1);
    }
    void setCurrentValue(const QVariant& wanted) override {
        KeyboardControl* keyboard = window_->Keyboard();
        if (keyboard == nullptr) {
            return;
        }
        // Step towards the value, one command per step, until it is reached or stays put.
        const double target = wanted.toDouble();
        const double half = minimumStepSize().toDouble() / 2;
        // At most Steps+1 steps, stopping within half a step of the target or when a step is
        // refused; with a step of 2, wanting 7 from 2 goes to 4, then 6, and stops there as 1 is
        // within half a step. The bound ends the loop when the value never gets closer.
        for (int i = 0; i <= TravelOf(window_->Skinned().Skin(), item_.Slider).Steps; ++i) {
            const double now = Value().Value;
            if (std::abs(target - now) <= half || !keyboard->Step(item_, target > now ? 1 : -1)) {
                break;
            }
        }
        window_->Refresh();
    }

  private:
    SliderValue Value() const {
        const SkinnedWindow& skinned = window_->Skinned();
        return ValueOf(skinned.Form(), skinned.Skin(), item_);
    }

    const InteractiveControl& item_;
};

// What the window shows of the headset, the preset or the level: a read-only text or bar that
// is named for what it tells.
class ReadoutAccessible final : public PaintedAccessible,
                                public QAccessibleTextInterface,
                                public QAccessibleValueInterface {
  public:
    ReadoutAccessible(MainWindow& window, const Readout& readout)
        : PaintedAccessible(window), readout_(readout) {}

    QString text(QAccessible::Text type) const override {
        switch (type) {
            case QAccessible::Name:
                return ToQString(ReadoutName(window_->Skinned().Language(), readout_));
            case QAccessible::Value:
                return Said();
            default:
                return QString();
        }
    }
    QRect rect() const override { return ScreenRect(Shown()); }
    // A level reads as a progress bar with a value interface; any other kind reads as static text,
    // and only the Text kind gets the text interface.
    QAccessible::Role role() const override {
        return readout_.Kind == ReadoutKind::Level ? QAccessible::ProgressBar
                                                   : QAccessible::StaticText;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = Shown() == nullptr;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && readout_.Kind == ReadoutKind::Text) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::ValueInterface && readout_.Kind == ReadoutKind::Level) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return nullptr;
    }

    // The text, read only.
    QString text(int start, int end) const override { return Said().mid(start, end - start); }
    // The text is built anew on each call, so offsets apply to it as it reads now; there is no
    // selection or cursor, and attributes span the whole text with none set.
    int characterCount() const override { return int(Said().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return QString();
    }

    // The level, read only.
    QVariant currentValue() const override {
        // The level comes straight from form and skin; the limits below fix it to 0 to 100 in
        // steps of 1, and setting it is ignored.
        const SkinnedWindow& skinned = window_->Skinned();
        return ReadoutLevel(skinned.Form(), skinned.Skin(), readout_);
    }
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }
    void setCurrentValue(const QVariant&) override {}

  private:
    // A control that is missing or not visible counts as not shown, which both state and rect rely
    // on.
    const Control* Shown() const {
        const Control* control = window_->Skinned().Form().Find(readout_.Control);
        return control != nullptr && control->Visible ? control : nullptr;
    }
    QString Said() const {
        const SkinnedWindow& skinned = window_->Skinned();
        return ToQString(ReadoutText(skinned.Form(), skinned.Skin(), readout_));
    }

    const Readout& readout_;
};

// The window lists only the controls shown now; the hidden check boxes are left out.
class MainWindowAccessible final : public QAccessibleWidget {
  public:
    // Made by the factory for the main window; its children are computed on each query, so indices
    // shift as controls appear or vanish.
    explicit MainWindowAccessible(MainWindow* window)
        : QAccessibleWidget(window, QAccessible::Window), window_(window) {}

    int childCount() const override { return int(Shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> shown = Shown();
        return index >= 0 && index < int(shown.size()) ? shown[std::size_t(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessibleInterface*> shown = Shown();
        const auto at = std::find(shown.begin(), shown.end(), child);
        return at == shown.end() ? -1 : int(at - shown.begin());
    }
    // The first shown child, in Shown's order, whose screen rectangle holds the point.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QAccessibleInterface* child : Shown()) {
            if (child->rect().contains(x, y)) {
                return child;
            }
        }
        return nullptr;
    }
    // The focused control's registered interface, or none without keyboard control or focus.
    QAccessibleInterface* focusChild() const override {
        const KeyboardControl* keyboard = window_->Keyboard();
        const InteractiveControl* focused = keyboard != nullptr ? keyboard->Focused() : nullptr;
        return focused != nullptr ? window_->Accessibility().Of(*focused) : nullptr;
    }

  private:
    // The controls, then the panels shown over them (the demo's offer) with their own widgets.
    std::vector<QAccessibleInterface*> Shown() const {
        // Visible direct child frames follow the registered controls; only QFrame children count.
        std::vector<QAccessibleInterface*> shown = window_->Accessibility().Shown();
        for (QFrame* panel : window_->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
            if (panel->isVisible()) {
                shown.push_back(QAccessible::queryAccessibleInterface(panel));
            }
        }
        return shown;
    }

    MainWindow* window_;
};

// Qt asks this for objects by class name; only the main window gets the custom interface, and null
// leaves any other object to Qt's own factories.
QAccessibleInterface* MainWindowFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(MainWindow::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new MainWindowAccessible(static_cast<MainWindow*>(object));
    }
    return nullptr;
}

}  // namespace

// Registers one interface for each readout and each control up front; Qt keeps them under the
// returned ids, and the maps key those ids by the entry's address, so Of finds only the very
// entries of these lists.
FormAccessibility::FormAccessibility(MainWindow& window) : window_(window) {
    for (const Readout& readout : Readouts()) {
        readoutIds_[&readout] =
            QAccessible::registerAccessibleInterface(new ReadoutAccessible(window, readout));
    }
    for (const InteractiveControl& item : InteractiveControls()) {
        ids_[&item] = QAccessible::registerAccessibleInterface(new ControlAccessible(window, item));
    }
}

// Deleting by id removes each registration and its interface from Qt.
FormAccessibility::~FormAccessibility() {
    for (const auto& [readout, id] : readoutIds_) {
        QAccessible::deleteAccessibleInterface(id);
    }
    for (const auto& [item, id] : ids_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

// The static initializer runs once per process, so calling this again installs nothing more.
void FormAccessibility::InstallFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(MainWindowFactory);
        return true;
    }();
    (void)installed;
}

// Null for an entry the constructor did not register.
QAccessibleInterface* FormAccessibility::Of(const InteractiveControl& item) const {
    const auto it = ids_.find(&item);
    return it == ids_.end() ? nullptr : QAccessible::accessibleInterface(it->second);
}

QAccessibleInterface* FormAccessibility::Of(const Readout& readout) const {
    const auto it = readoutIds_.find(&readout);
    return it == readoutIds_.end() ? nullptr : QAccessible::accessibleInterface(it->second);
}

// Readouts first, then controls, in the order the form's shown lists give; the window's child
// indices follow this order.
std::vector<QAccessibleInterface*> FormAccessibility::Shown() const {
    std::vector<QAccessibleInterface*> shown;
    for (const Readout* readout : ShownReadouts(window_.Skinned().Form())) {
        shown.push_back(Of(*readout));
    }
    for (const InteractiveControl* item : ShownControls(window_.Skinned().Form())) {
        shown.push_back(Of(*item));
    }
    return shown;
}

void FormAccessibility::Update() {
    // Without a screen reader nobody hears the changes: the pointer's path stays light, and
    // the first update after one attaches announces the shown controls afresh.
    if (!QAccessible::isActive()) {
        // Dropping both snapshots makes every control and readout look new on the next update,
        // which sends a reorder.
        seen_.clear();
        readoutsSeen_.clear();
        return;
    }
    const SkinnedWindow& skinned = window_.Skinned();
    const FormModel& form = skinned.Form();
    const bool readoutsReordered = AnnounceReadouts();
    std::map<const InteractiveControl*, Seen> now;
    for (const InteractiveControl* item : ShownControls(form)) {
        // Each shown control's name, on/off state, slider value (0 for other roles) and enabled
        // flag form the snapshot compared with the last one.
        Seen seen{
            ControlName(form, skinned.Language(), *item), IsOn(form, skinned.State(), *item),
            item->Role == ControlRole::Slider ? ValueOf(form, skinned.Skin(), *item).Value : 0,
            Target(form, *item)->Enabled};
        now.emplace(item, std::move(seen));
    }
    QAccessibleInterface* windowObject = QAccessible::queryAccessibleInterface(&window_);
    // A different count, or any control missing from the last snapshot, means the children
    // changed; one control leaving as another comes keeps the count but is caught by the newcomer.
    // Controls seen before send only the events for what changed.
    bool reordered = readoutsReordered || now.size() != seen_.size();
    for (const auto& [item, seen] : now) {
        const auto before = seen_.find(item);
        if (before == seen_.end()) {
            reordered = true;
            continue;
        }
        QAccessibleInterface* object = Of(*item);
        if (seen.Name != before->second.Name) {
            QAccessibleEvent event(object, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        if (seen.On != before->second.On || seen.Enabled != before->second.Enabled) {
            // The event carries just the flags that changed: checked for an on/off flip, selected
            // as well for a page tab, disabled for an enabled flip.
            QAccessible::State changed;
            changed.checked = seen.On != before->second.On;
            changed.selected = changed.checked && item->Role == ControlRole::PageTab;
            changed.disabled = seen.Enabled != before->second.Enabled;
            QAccessibleStateChangeEvent event(object, changed);
            QAccessible::updateAccessibility(&event);
        }
        if (seen.Value != before->second.Value) {
            QAccessibleValueChangeEvent event(object, seen.Value);
            QAccessible::updateAccessibility(&event);
        }
    }
    if (reordered && windowObject != nullptr) {
        QAccessibleEvent event(windowObject, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
    seen_ = std::move(now);
    const KeyboardControl* keyboard = window_.Keyboard();
    const InteractiveControl* focused = keyboard != nullptr ? keyboard->Focused() : nullptr;
    // Announced only when focus moved to another control while the window has focus; focused_
    // follows the keyboard either way, so only a later move is announced.
    if (focused != focused_ && focused != nullptr && window_.hasFocus()) {
        QAccessibleEvent event(Of(*focused), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
    focused_ = focused;
}

// Snapshots each shown readout's text and compares it with the last; a level sends a value change
// with its current level, any other kind a text update replacing the old text from position 0.
// Returns whether the set of shown readouts changed, judged as for controls.
bool FormAccessibility::AnnounceReadouts() {
    const SkinnedWindow& skinned = window_.Skinned();
    std::map<const Readout*, std::u16string> now;
    for (const Readout* readout : ShownReadouts(skinned.Form())) {
        now.emplace(readout, ReadoutText(skinned.Form(), skinned.Skin(), *readout));
    }
    bool reordered = now.size() != readoutsSeen_.size();
    for (const auto& [readout, said] : now) {
        const auto before = readoutsSeen_.find(readout);
        if (before == readoutsSeen_.end()) {
            reordered = true;
        } else if (said != before->second) {
            QAccessibleInterface* object = Of(*readout);
            if (readout->Kind == ReadoutKind::Level) {
                QAccessibleValueChangeEvent event(
                    object, ReadoutLevel(skinned.Form(), skinned.Skin(), *readout));
                QAccessible::updateAccessibility(&event);
            } else {
                QAccessibleTextUpdateEvent event(object, 0, ToQString(before->second),
                                                 ToQString(said));
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    readoutsSeen_ = std::move(now);
    return reordered;
}

}  // namespace vocatra
