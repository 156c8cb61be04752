#pragma once

#include <cstdint>

#include "app/DeviceSearch.h"
#include "device/SpeakerVector.h"

namespace vocatra::extension {

// The room environments a chip can be given: 0 Nothing, 1 Theater, 2 Bathroom, 3 Living room,
// 4 Stone gallery.
inline constexpr std::uint32_t kEnvironmentCount = 5;

// What a chip's sound should be, as its driver requests left it.
struct ChipEffects {
    std::uint32_t Environment = 0;  // the one committed last
    bool Virtual71 = false;
    SpeakerVector Speakers{};  // eight gains, then eight angles in radians
    friend bool operator==(const ChipEffects&, const ChipEffects&) = default;
};

// The audio side of the service: it learns which chips are served and what each should sound
// like, and makes it heard.
class EffectRenderer {
  public:
    virtual ~EffectRenderer() = default;

    virtual void ChipAdded(VidPid chip) = 0;
    virtual void ChipRemoved(VidPid chip) = 0;
    virtual void Apply(VidPid chip, const ChipEffects& effects) = 0;
    // True while the chip's effects are rendered into its sound.
    virtual bool Rendering(VidPid chip) const = 0;
};

}  // namespace vocatra::extension
