#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "EffectRenderer.h"

namespace vocatra::extension {

// Keeps what each served chip should sound like and renders nothing; it stands in where no
// sound server is reached. Safe to read from another thread while the service runs.
class EffectRecorder final : public EffectRenderer {
  public:
    void ChipAdded(VidPid chip) override;
    void ChipRemoved(VidPid chip) override;
    void Apply(VidPid chip, const ChipEffects& effects) override;
    bool Rendering(VidPid) const override { return false; }

    std::vector<VidPid> Chips() const;
    // None when the chip is not served.
    std::optional<ChipEffects> EffectsOf(VidPid chip) const;

  private:
    mutable std::mutex mutex_;
    std::map<VidPid, ChipEffects> chips_;
};

}  // namespace vocatra::extension
