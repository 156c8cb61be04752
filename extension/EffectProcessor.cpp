#include "EffectProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DenormalsOff.h"
#include "SpeakerLevels.h"

namespace vocatra::extension {
namespace {

constexpr std::size_t kSub = 3;
constexpr float kHalfPower = std::numbers::sqrt2_v<float> / 2;
// Samples beyond +24 dBFS are no sound but a fault of the client: taken at that bound, so that
// one such block cannot fill the room for minutes.
constexpr float kInputBound = 16;

// The sound server's own down-mix of 7.1 to stereo: front and centre to their sides, the centre
// to both at half power, the surrounds to their sides at half power, SUB to both at a quarter
// power. The sink sounds as playing straight into the chip's sink would.
constexpr std::array<std::array<float, 2>, kFieldChannels> kDownMix{{
    {1, 0},
    {0, 1},
    {kHalfPower, kHalfPower},
    {0.5f * kHalfPower, 0.5f * kHalfPower},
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

float Bounded(float x) {
    // Written so that a value that is not a number becomes silence.
    return std::abs(x) <= kInputBound ? x : (x > 0 ? kInputBound : (x < 0 ? -kInputBound : 0.0f));
}

}  // namespace

EffectProcessor::EffectProcessor(const HrtfSet* hrtf, std::uint32_t sampleRate)
    : hrtf_(hrtf),
      mixer_(sampleRate / 100),
      reverb_(sampleRate, sampleRate / 50),
      limiter_(sampleRate),
      surroundStep_(100.0f / static_cast<float>(sampleRate)) {
    for (std::uint32_t environment = 0; environment < kEnvironmentCount; ++environment) {
        rooms_[environment] = reverb_.Prepare(RoomOf(environment));
    }
    Set(ChipEffects{});
}

FieldFilters EffectProcessor::FiltersOf(const ChipEffects& effects) const {
    FieldFilters filters;
    for (std::size_t c = 0; c < kFieldChannels; ++c) {
        if (!effects.Virtual71) {
            filters[c] = Level(kDownMix[c][0], kDownMix[c][1]);
            continue;
        }
        // Each channel is as loud as the down-mix makes it, scaled by its icon's level, so that
        // switching the field on keeps the loudness.
        const float energy = kDownMix[c][0] * kDownMix[c][0] + kDownMix[c][1] * kDownMix[c][1];
        const float level = SpeakerLevel(c, effects.Speakers[c]) * std::sqrt(energy);
        if (c == kSub) {
            filters[c] = Level(level * kHalfPower, level * kHalfPower);
            continue;
        }
        // The icons' angles turn counter-clockwise from the listener's right; straight ahead
        // is a quarter turn. The responses are indexed clockwise from straight ahead.
        const float azimuth = std::numbers::pi_v<float> / 2 - effects.Speakers[kFieldChannels + c];
        if (hrtf_ == nullptr) {
            const float side = std::clamp(std::sin(azimuth), -1.0f, 1.0f);
            const float turn = (side + 1) * std::numbers::pi_v<float> / 4;
            filters[c] = Level(level * std::cos(turn), level * std::sin(turn));
            continue;
        }
        const HrirPair pair = hrtf_->At(azimuth);
        ChannelFilter& filter = filters[c];
        filter.Taps = hrtf_->Taps();
        const float own = weight_.Energy(std::span(pair.Left).first(filter.Taps)) +
                          weight_.Energy(std::span(pair.Right).first(filter.Taps));
        const float scale = own > 0 ? level / std::sqrt(own) : 0.0f;
        for (std::size_t k = 0; k < filter.Taps; ++k) {
            filter.Left[k] = scale * pair.Left[k];
            filter.Right[k] = scale * pair.Right[k];
        }
        filter.DelayLeft = static_cast<int>(std::lround(pair.DelayLeft));
        filter.DelayRight = static_cast<int>(std::lround(pair.DelayRight));
    }
    return filters;
}

void EffectProcessor::Set(const ChipEffects& effects) {
    const ChipEffects clamped = WithinWindowRange(effects);
    const FieldFilters filters = FiltersOf(clamped);
    const std::lock_guard lock(handover_);
    pendingFilters_ = filters;
    pendingRoom_ = rooms_[clamped.Environment < kEnvironmentCount ? clamped.Environment : 0];
    pending_ = true;
}

void EffectProcessor::TakeChunk(std::span<const float* const, kFieldChannels> in,
                                std::size_t offset, std::size_t frames) {
    const float target = upmix_.Upmixed() ? 0.0f : 1.0f;
    // With the surround channels set aside, only the front pair is taken; the others hold the
    // silence written when the fade to them ended.
    const std::size_t taken = surround_ == 0 && target == 0 ? 2 : kFieldChannels;
    for (std::size_t c = 0; c < taken; ++c) {
        std::transform(in[c] + offset, in[c] + offset + frames, chunk_[c].begin(), Bounded);
    }
    if (surround_ == target) {
        return;
    }
    for (std::size_t n = 0; n < frames; ++n) {
        surround_ = target > surround_ ? std::min(target, surround_ + surroundStep_)
                                       : std::max(target, surround_ - surroundStep_);
        for (std::size_t c = 2; c < kFieldChannels; ++c) {
            chunk_[c][n] *= surround_;
        }
    }
    if (surround_ == 0) {
        for (std::size_t c = 2; c < kFieldChannels; ++c) {
            std::fill(chunk_[c].begin(), chunk_[c].end(), 0.0f);
        }
    }
}

void EffectProcessor::StartAfresh(float* left, float* right, std::size_t frames) {
    mixer_.Reset();
    reverb_.Reset();
    limiter_.Reset();
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    ++resets_;
}

void EffectProcessor::Process(std::span<const float* const, kFieldChannels> in, float* left,
                              float* right, std::size_t frames) {
    const DenormalsOff denormalsOff;
    // The audio thread never waits: a hand-over in progress is taken at the next block.
    if (pending_ && handover_.try_lock()) {
        mixer_.SetTarget(pendingFilters_);
        reverb_.SetRoom(pendingRoom_);
        pending_ = false;
        handover_.unlock();
    }
    upmix_.Look(in, frames);
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    std::array<const float*, kFieldChannels> chunk;
    for (std::size_t c = 0; c < kFieldChannels; ++c) {
        chunk[c] = chunk_[c].data();
    }
    for (std::size_t done = 0; done < frames; done += kChunk) {
        const std::size_t length = std::min(kChunk, frames - done);
        TakeChunk(in, done, length);
        mixer_.Process(chunk, left + done, right + done, length);
    }
    reverb_.Process(left, right, frames);
    // Nothing that is not a number may stay in the processing: were one to appear, it would
    // reach the limiter's and the room's state and silence the sink for good.
    const auto finite = [](float x) { return std::isfinite(x); };
    if (!std::all_of(left, left + frames, finite) || !std::all_of(right, right + frames, finite)) {
        StartAfresh(left, right, frames);
        return;
    }
    limiter_.Process(left, right, frames);
}

}  // namespace vocatra::extension
