#include "EffectProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vocatra::extension {
namespace {

constexpr std::size_t kSub = 3;
// The gain law gives 1 at 90 pixels and up to 63 close to the listener; half of it leaves
// headroom for eight channels meeting in two ears.
constexpr float kFieldTrim = 0.5f;
constexpr float kHalfPower = std::numbers::sqrt2_v<float> / 2;

// A plain down-mix: front and centre to their sides, the centre and SUB to both at half power,
// the surrounds to their sides at half power.
constexpr std::array<std::array<float, 2>, kFieldChannels> kDownMix{{
    {1, 0},
    {0, 1},
    {kHalfPower, kHalfPower},
    {0.5f, 0.5f},
    {kHalfPower, 0},
    {0, kHalfPower},
    {kHalfPower, 0},
    {0, kHalfPower},
}};

ChannelFilter Level(float left, float right) {
    ChannelFilter filter;
    filter.Left[0] = left;
    filter.Right[0] = right;
    filter.Taps = 1;
    return filter;
}

}  // namespace

EffectProcessor::EffectProcessor(const HrtfSet* hrtf, std::uint32_t sampleRate)
    : hrtf_(hrtf), mixer_(sampleRate / 100), reverb_(sampleRate, sampleRate / 50) {
    Set(ChipEffects{});
}

FieldFilters EffectProcessor::FiltersOf(const ChipEffects& effects) const {
    FieldFilters filters;
    for (std::size_t c = 0; c < kFieldChannels; ++c) {
        if (!effects.Virtual71) {
            filters[c] = Level(kDownMix[c][0], kDownMix[c][1]);
            continue;
        }
        const float gain = effects.Speakers[c] * kFieldTrim;
        if (c == kSub) {
            filters[c] = Level(gain * kHalfPower, gain * kHalfPower);
            continue;
        }
        // The icons' angles turn counter-clockwise from the listener's right; straight ahead
        // is a quarter turn. The responses are indexed clockwise from straight ahead.
        const float azimuth = std::numbers::pi_v<float> / 2 - effects.Speakers[kFieldChannels + c];
        if (hrtf_ == nullptr) {
            const float side = std::clamp(std::sin(azimuth), -1.0f, 1.0f);
            const float turn = (side + 1) * std::numbers::pi_v<float> / 4;
            filters[c] = Level(gain * std::cos(turn), gain * std::sin(turn));
            continue;
        }
        const HrirPair pair = hrtf_->At(azimuth);
        ChannelFilter& filter = filters[c];
        filter.Taps = hrtf_->Taps();
        for (std::size_t k = 0; k < filter.Taps; ++k) {
            filter.Left[k] = gain * pair.Left[k];
            filter.Right[k] = gain * pair.Right[k];
        }
        filter.DelayLeft = static_cast<int>(std::lround(pair.DelayLeft));
        filter.DelayRight = static_cast<int>(std::lround(pair.DelayRight));
    }
    return filters;
}

void EffectProcessor::Set(const ChipEffects& effects) {
    const FieldFilters filters = FiltersOf(effects);
    const std::lock_guard lock(handover_);
    pendingFilters_ = filters;
    pendingRoom_ = RoomOf(effects.Environment);
    pending_ = true;
}

void EffectProcessor::Process(std::span<const float* const, kFieldChannels> in, float* left,
                              float* right, std::size_t frames) {
    // The audio thread never waits: a hand-over in progress is taken at the next block.
    if (pending_ && handover_.try_lock()) {
        mixer_.SetTarget(pendingFilters_);
        reverb_.SetRoom(pendingRoom_);
        pending_ = false;
        handover_.unlock();
    }
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    mixer_.Process(in, left, right, frames);
    reverb_.Process(left, right, frames);
}

}  // namespace vocatra::extension
