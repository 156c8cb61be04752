#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/InteractiveControls.h"
#include "app/Readouts.h"

namespace vocatra {

class MainWindow;

// What assistive technology (AT-SPI on Linux) reads of the painted window: one accessible
// object per readout and interactive control of the shown page, with its name, role, state,
// value and actions, and the events that tell of their changes.
class FormAccessibility {
  public:
    explicit FormAccessibility(MainWindow& window);
    ~FormAccessibility();
    FormAccessibility(const FormAccessibility&) = delete;
    FormAccessibility& operator=(const FormAccessibility&) = delete;

    // The objects of the readouts and controls shown now, in reading order.
    std::vector<QAccessibleInterface*> Shown() const;
    QAccessibleInterface* Of(const InteractiveControl& item) const;
    QAccessibleInterface* Of(const Readout& readout) const;

    // Tells assistive technology what changed since the last call: the page, states, values,
    // names and the keyboard focus.
    void Update();

    // Lets Qt ask the main window for the object that lists the controls.
    static void InstallFactory();

  private:
    struct Seen {
        std::u16string Name;
        std::optional<bool> On;
        double Value = 0;
        bool Enabled = true;
    };

    // Tells what the shown readouts say now when it changed; true when the shown ones changed.
    bool AnnounceReadouts();

    MainWindow& window_;
    std::map<const Readout*, QAccessible::Id> readoutIds_;
    std::map<const Readout*, std::u16string> readoutsSeen_;
    std::map<const InteractiveControl*, QAccessible::Id> ids_;
    std::map<const InteractiveControl*, Seen> seen_;
    const InteractiveControl* focused_ = nullptr;
};

}  // namespace vocatra
