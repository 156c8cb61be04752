/*
 * Queues device events the test raises and hands over all of them on the next TakeEvents, which
 * leaves the queue empty; its wake source is empty.
 */
#pragma once

#include <utility>

#include "platform/DeviceMonitor.h"

namespace vocatra::sim {

// Device events raised by the test.
class SimDeviceMonitor final : public DeviceMonitor {
  public:
    void Raise(DeviceEvent event) { pending_.push_back(std::move(event)); }

    WakeSource Wakeup() const override { return {}; }
    std::vector<DeviceEvent> TakeEvents() override { return std::exchange(pending_, {}); }

  private:
    std::vector<DeviceEvent> pending_;
};

}  // namespace vocatra::sim
