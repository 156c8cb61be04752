/*
 * Turns the sound server's source records into PulseSource values, picks the chip's recording
 * sources among them, and converts between the server's volume scale and whole percents.
 * DescribeSource copies the names into strings, so its result outlives the pa_source_info it was
 * made from. ChipSources and ChipSource return pointers into the caller's vector, which must
 * outlive them.
 */
#include "platform/linux/PulseSources.h"

#include <algorithm>

#include "platform/linux/PulseObjects.h"

namespace vocatra {

PulseSource DescribeSource(const pa_source_info& info) {
    PulseSource source;
    source.Index = info.index;
    source.Name = info.name != nullptr ? info.name : "";
    source.Monitor = info.monitor_of_sink != PA_INVALID_INDEX;
    source.Ids = PulseDeviceIds::Of(info.proplist);
    source.AlsaCard = PulseProperty(info.proplist, "alsa.card");
    source.Volume = info.volume;
    source.Mute = info.mute != 0;
    for (std::uint32_t i = 0; i < info.n_ports; ++i) {
        source.Ports.emplace_back(info.ports[i]->name);
    }
    if (info.active_port != nullptr) {
        source.ActivePort = info.active_port->name;
    }
    return source;
}

std::vector<const PulseSource*> ChipSources(const std::vector<PulseSource>& sources, UsbIds chip) {
    std::vector<const PulseSource*> found;
    for (const PulseSource& source : sources) {
        if (!source.Monitor && source.Ids.Match(chip)) {
            found.push_back(&source);
        }
    }
    return found;
}

const PulseSource* ChipSource(const std::vector<PulseSource>& sources, UsbIds chip) {
    const std::vector<const PulseSource*> found = ChipSources(sources, chip);
    // With several matching sources the last is taken; with none, null.
    return found.empty() ? nullptr : found.back();
}

std::int32_t VolumePercent(const pa_cvolume& volume) {
    // The loudest channel stands for the whole volume.
    const std::uint64_t level = Pulse().pa_cvolume_max(&volume);
    const auto percent =
        static_cast<std::int32_t>((level * 100 + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM);
    return std::clamp(percent, 0, 100);
}

pa_volume_t PercentVolume(std::int32_t percent) {
    const auto clamped = static_cast<std::uint64_t>(std::clamp(percent, 0, 100));
    // Adding 50 rounds to the nearest step, and 50 percent gives half of PA_VOLUME_NORM.
    return static_cast<pa_volume_t>((clamped * PA_VOLUME_NORM + 50) / 100);
}

}  // namespace vocatra
