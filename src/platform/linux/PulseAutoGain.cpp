/*
 * Reads a source's automatic gain from its AGC ports when it has both of them, and otherwise from
 * the ALSA control of its card.
 */
#include "platform/linux/PulseAutoGain.h"

#include <algorithm>

#include "platform/linux/AlsaAgcControl.h"

namespace vocatra {

bool HasAgcPorts(const PulseSource& source) {
    const auto has = [&](const char* port) {
        return std::find(source.Ports.begin(), source.Ports.end(), port) != source.Ports.end();
    };
    return has(kAgcOnPort) && has(kAgcOffPort);
}

std::optional<bool> ReadAutoGain(const PulseSource& source) {
    if (HasAgcPorts(source)) {
        // Any active port other than the on port, the off port included, reads as off.
        return source.ActivePort == kAgcOnPort;
    }
    return ReadAutoGainControl(CardControlDevice(source.AlsaCard));
}

}  // namespace vocatra
