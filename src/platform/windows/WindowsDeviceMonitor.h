#pragma once

#include <optional>

#include "platform/DeviceMonitor.h"
#include "platform/windows/MessageOnlyWindow.h"
#include "platform/windows/NotificationHandles.h"

namespace vocatra {

// Device-interface arrivals and removals of every class, as WM_DEVICECHANGE tells them to a
// message-only window of the monitor's own (named "Vocatra device notifications") on the
// thread that makes the monitor. They are queued as that thread dispatches them; a
// manual-reset event is set while any wait.
class WindowsDeviceMonitor final : public DeviceMonitor {
  public:
    // Without a window, an event or the registration it watches nothing (no wake-up source).
    WindowsDeviceMonitor();

    WakeSource Wakeup() const override;
    std::vector<DeviceEvent> TakeEvents() override;

  private:
    std::optional<LRESULT> OnMessage(UINT message, WPARAM code, LPARAM record);

    EventHandle pending_;
    std::vector<DeviceEvent> events_;
    MessageOnlyWindow window_;
    // Ended before the window goes.
    DeviceNotification registration_;
};

}  // namespace vocatra
