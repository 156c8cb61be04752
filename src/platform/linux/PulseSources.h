#pragma once

#include "platform/linux/PulseLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/UsbIds.h"
#include "platform/linux/PulseDeviceIds.h"

namespace vocatra {

// What the program needs to know of one of the sound server's sources.
struct PulseSource {
    std::uint32_t Index = 0;
    std::string Name;
    bool Monitor = false;  // the monitor of a sink, which carries the sink's device properties
    PulseDeviceIds Ids;
    std::string AlsaCard;  // "alsa.card", the card number
    pa_cvolume Volume{};
    bool Mute = false;
    std::vector<std::string> Ports;
    std::string ActivePort;
};

PulseSource DescribeSource(const pa_source_info& info);

// The sources that are the chip's recording devices, in the server's order; monitors never are.
std::vector<const PulseSource*> ChipSources(const std::vector<PulseSource>& sources, UsbIds chip);

// The chip's recording device: the last of its sources, as the server lists them; none when
// the chip has none.
const PulseSource* ChipSource(const std::vector<PulseSource>& sources, UsbIds chip);

// Volume as a percent of the normal volume, rounded and within 0 to 100, and back.
std::int32_t VolumePercent(const pa_cvolume& volume);
pa_volume_t PercentVolume(std::int32_t percent);

}  // namespace vocatra
