/*
 * Holds each chip's latest effects in a map behind one mutex, so renderer calls from the service
 * thread and reads from other threads take turns, and readers get copies. ChipAdded resets a chip
 * to defaults; Apply replaces them, adding the chip if absent.
 */
#include "EffectRecorder.h"

namespace vocatra::extension {

void EffectRecorder::ChipAdded(VidPid chip) {
    const std::lock_guard lock(mutex_);
    chips_[chip] = ChipEffects{};
}

void EffectRecorder::ChipRemoved(VidPid chip) {
    const std::lock_guard lock(mutex_);
    chips_.erase(chip);
}

void EffectRecorder::Apply(VidPid chip, const ChipEffects& effects) {
    const std::lock_guard lock(mutex_);
    chips_[chip] = effects;
}

std::vector<VidPid> EffectRecorder::Chips() const {
    const std::lock_guard lock(mutex_);
    std::vector<VidPid> chips;
    for (const auto& entry : chips_) {
        chips.push_back(entry.first);
    }
    return chips;
}

std::optional<ChipEffects> EffectRecorder::EffectsOf(VidPid chip) const {
    const std::lock_guard lock(mutex_);
    const auto found = chips_.find(chip);
    if (found == chips_.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace vocatra::extension
