/*
 * Turns the server's sink records into name and device-ID pairs and picks one out, either by the
 * chip's IDs or by name.
 */
#include "platform/linux/PulseSinks.h"

#include <algorithm>

namespace vocatra {

PulseSink DescribeSink(const pa_sink_info& info) {
    return {info.name != nullptr ? info.name : "", PulseDeviceIds::Of(info.proplist)};
}

const PulseSink* ChipSink(const std::vector<PulseSink>& sinks, UsbIds chip) {
    // Searching from the back makes the last sink in the server's order win when several carry the
    // IDs.
    const auto found = std::find_if(sinks.rbegin(), sinks.rend(),
                                    [chip](const PulseSink& sink) { return sink.Ids.Match(chip); });
    return found != sinks.rend() ? &*found : nullptr;
}

const PulseSink* SinkNamed(const std::vector<PulseSink>& sinks, const std::string& name) {
    const auto found = std::find_if(sinks.begin(), sinks.end(),
                                    [&name](const PulseSink& sink) { return sink.Name == name; });
    return found != sinks.end() ? &*found : nullptr;
}

}  // namespace vocatra
