/*
 * Turns the device monitor's interface arrivals and removals into channel events, Appeared or
 * Vanished, each carrying the interface path the monitor reported.
 */
#include "platform/windows/WindowsChannelWatch.h"

namespace vocatra {

std::vector<ChannelEvent> WindowsChannelWatch::TakeEvents() {
    std::vector<ChannelEvent> events;
    for (DeviceEvent& device : notifications_.TakeEvents()) {
        events.push_back({device.Kind == DeviceEventKind::Arrival ? ChannelEventKind::Appeared
                                                                  : ChannelEventKind::Vanished,
                          std::move(device.DevicePath)});
    }
    return events;
}

}  // namespace vocatra
