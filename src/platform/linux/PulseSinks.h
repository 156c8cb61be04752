#pragma once

#include <string>
#include <vector>

#include "platform/UsbIds.h"
#include "platform/linux/PulseDeviceIds.h"
#include "platform/linux/PulseLibrary.h"

namespace vocatra {

// What the program needs to know of one of the sound server's sinks.
struct PulseSink {
    std::string Name;
    PulseDeviceIds Ids;
};

PulseSink DescribeSink(const pa_sink_info& info);

// The chip's playback device: the last of the sinks that carry its IDs, as the server lists
// them; none when the chip has none.
const PulseSink* ChipSink(const std::vector<PulseSink>& sinks, UsbIds chip);

// The sink of that name; none when the server has none.
const PulseSink* SinkNamed(const std::vector<PulseSink>& sinks, const std::string& name);

}  // namespace vocatra
