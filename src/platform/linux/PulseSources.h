#pragma once

#include "platform/linux/PulseLibrary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/UsbIds.h"

namespace vocatra {

// What the program needs to know of one of the sound server's sources.
struct PulseSource {
    std::uint32_t Index = 0;
    std::string Name;
    bool Monitor = false;  // the monitor of a sink, which carries the sink's device properties
    std::string VendorId;  // "device.vendor.id", "d5f2" from PulseAudio, "0xd5f2" from PipeWire
    std::string ProductId;
    std::string AlsaCard;  // "alsa.card", the card number
    pa_cvolume Volume{};
    bool Mute = false;
    std::vector<std::string> Ports;
    std::string ActivePort;
};

PulseSource DescribeSource(const pa_source_info& info);

// A USB ID property in either spelling (with or without "0x", any case); none when it is not
// four hexadecimal digits at most.
std::optional<std::uint16_t> ParseUsbId(const std::string& text);

// The sources that are the chip's recording devices, in the server's order; monitors never are.
std::vector<const PulseSource*> ChipSources(const std::vector<PulseSource>& sources, UsbIds chip);

// The chip's recording device: the last of its sources, as the server lists them; none when
// the chip has none.
const PulseSource* ChipSource(const std::vector<PulseSource>& sources, UsbIds chip);

// Volume as a percent of the normal volume, rounded and within 0 to 100, and back.
std::int32_t VolumePercent(const pa_cvolume& volume);
pa_volume_t PercentVolume(std::int32_t percent);

}  // namespace vocatra
