#pragma once

#include <cstdint>
#include <vector>

#include "platform/UsbIds.h"
#include "platform/WakeSource.h"

namespace vocatra {

// What the chip's recording device in the sound server can be asked.
enum class MicOperation { ReadGain, WriteGain, ReadMute, WriteMute, ReadBoost, WriteBoost };

// How a request ended. Only NoEndpoint says something about the chip: its recording device
// is not there.
enum class MicStatus {
    Done,
    NoEndpoint,   // no recording device carries the chip's IDs
    NoControl,    // the device has no automatic gain control
    Unreachable,  // no sound server, or it went away during the request
    TimedOut,     // the server did not answer in time
    Refused,      // the server refused the change
};

struct MicRequest {
    MicOperation Operation = MicOperation::ReadGain;
    UsbIds Chip;
    std::int32_t Value = 0;  // gain in percent (0 to 100), mute and boost 0 or 1
};

struct MicReply {
    MicOperation Operation = MicOperation::ReadGain;
    MicStatus Status = MicStatus::Done;
    std::int32_t Value = 0;  // what a read found; 0 otherwise
};

// The chip's recording device: its gain, mute and automatic gain control. Requests are
// answered in the order they were sent, each within a bounded time, and never hold up the
// caller: the replies are taken when the wake-up source is signalled. Every request looks the
// device up afresh, so a device that comes or goes is followed.
class MicEndpoint {
  public:
    virtual ~MicEndpoint() = default;

    // Signalled while replies wait; none when every reply is there as soon as Send returns.
    virtual WakeSource Wakeup() const = 0;
    virtual void Send(const MicRequest& request) = 0;
    // While watched, what others change on the chip's device (another program, a mute key)
    // comes unasked among the replies, as the replies of the reads that find it: ReadGain,
    // ReadMute, ReadBoost (NoControl when the device has lost its gain control). Watching reads
    // nothing itself; a watch that cannot start now starts once the sound server is there.
    virtual void Watch(UsbIds chip, bool on) = 0;
    // The replies that arrived since the last call, oldest first; never blocks.
    virtual std::vector<MicReply> TakeReplies() = 0;
};

}  // namespace vocatra
