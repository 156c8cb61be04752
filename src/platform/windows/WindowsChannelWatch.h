#pragma once

#include "platform/ChannelWatch.h"
#include "platform/windows/WindowsDeviceMonitor.h"

namespace vocatra {

// The driver extension is a kernel component reached by its device name, and Windows tells of
// no named device coming or going on its own: the device-interface notifications, which come
// as the extension's devices start and stop, are the news there is. Each arrival is a device
// that may be the extension's and each removal one whose end may be the extension's, named
// by its interface path (a name the transport can open); the program probes the extension's
// own name to tell.
class WindowsChannelWatch final : public ChannelWatch {
  public:
    WakeSource Wakeup() const override { return notifications_.Wakeup(); }
    std::vector<ChannelEvent> TakeEvents() override;

  private:
    WindowsDeviceMonitor notifications_;
};

}  // namespace vocatra
