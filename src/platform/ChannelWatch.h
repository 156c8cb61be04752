#pragma once

#include <string>
#include <vector>

#include "platform/WakeSource.h"

namespace vocatra {

enum class ChannelEventKind { Appeared, Vanished };

// A device of the driver extension came or went: `DeviceName` as ChannelTransport opens it.
// A vanished device whose name is no channel's (the extension's own bookkeeping) still says
// that the extension may have ended.
struct ChannelEvent {
    ChannelEventKind Kind = ChannelEventKind::Appeared;
    std::u16string DeviceName;
};

// Follows the driver extension as it starts, stops and starts again, so that the window can
// unlock when it comes and send the user's choices to a new one.
class ChannelWatch {
  public:
    virtual ~ChannelWatch() = default;

    // Signalled while events are pending; none when there is nothing to watch.
    virtual WakeSource Wakeup() const = 0;
    // The events that arrived since the last call, oldest first; never blocks.
    virtual std::vector<ChannelEvent> TakeEvents() = 0;
};

}  // namespace vocatra
