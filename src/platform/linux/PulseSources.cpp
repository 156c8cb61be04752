#include "platform/linux/PulseSources.h"

#include <algorithm>
#include <charconv>

namespace vocatra {
namespace {

std::string Property(const pa_proplist* list, const char* key) {
    const char* value = list != nullptr ? Pulse().pa_proplist_gets(list, key) : nullptr;
    return value != nullptr ? value : "";
}

}  // namespace

PulseSource DescribeSource(const pa_source_info& info) {
    PulseSource source;
    source.Index = info.index;
    source.Name = info.name != nullptr ? info.name : "";
    source.Monitor = info.monitor_of_sink != PA_INVALID_INDEX;
    source.VendorId = Property(info.proplist, "device.vendor.id");
    source.ProductId = Property(info.proplist, "device.product.id");
    source.AlsaCard = Property(info.proplist, "alsa.card");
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

std::optional<std::uint16_t> ParseUsbId(const std::string& text) {
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
    }
    if (digits.empty() || digits.size() > 4) {
        return std::nullopt;
    }
    std::uint16_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<const PulseSource*> ChipSources(const std::vector<PulseSource>& sources, UsbIds chip) {
    std::vector<const PulseSource*> found;
    for (const PulseSource& source : sources) {
        if (!source.Monitor && ParseUsbId(source.VendorId) == chip.VendorId &&
            ParseUsbId(source.ProductId) == chip.ProductId) {
            found.push_back(&source);
        }
    }
    return found;
}

const PulseSource* ChipSource(const std::vector<PulseSource>& sources, UsbIds chip) {
    const std::vector<const PulseSource*> found = ChipSources(sources, chip);
    return found.empty() ? nullptr : found.back();
}

std::int32_t VolumePercent(const pa_cvolume& volume) {
    const std::uint64_t level = Pulse().pa_cvolume_max(&volume);
    const auto percent =
        static_cast<std::int32_t>((level * 100 + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM);
    return std::clamp(percent, 0, 100);
}

pa_volume_t PercentVolume(std::int32_t percent) {
    const auto clamped = static_cast<std::uint64_t>(std::clamp(percent, 0, 100));
    return static_cast<pa_volume_t>((clamped * PA_VOLUME_NORM + 50) / 100);
}

}  // namespace vocatra
