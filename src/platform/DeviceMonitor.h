#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/WakeSource.h"

namespace vocatra {

// The interface class of HID interfaces, in the text form removals are compared in.
inline constexpr std::u16string_view kHidInterfaceClass = u"{4D1E55B2-F16F-11CF-88CB-001111000030}";

enum class DeviceEventKind { Arrival, Removal };

// One device-interface notification: an interface of some class came or went.
struct DeviceEvent {
    DeviceEventKind Kind = DeviceEventKind::Arrival;
    std::u16string InterfaceClass;
    std::u16string DevicePath;  // carries VID_vvvv&PID_pppp where the interface has them
};

// Follows device-interface arrivals and removals of every class.
class DeviceMonitor {
  public:
    virtual ~DeviceMonitor() = default;

    // Signalled while events are pending; none when there is nothing to watch.
    virtual WakeSource Wakeup() const = 0;
    // The events that arrived since the last call, oldest first; never blocks.
    virtual std::vector<DeviceEvent> TakeEvents() = 0;
};

}  // namespace vocatra
