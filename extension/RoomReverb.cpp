#include "RoomReverb.h"

#include <algorithm>
#include <cmath>

namespace vocatra::extension {
namespace {

// Line lengths at 48 kHz, 32 to 72 ms, without common factors so that their echoes do not
// pile up; other rates scale them.
constexpr std::array<std::size_t, 8> kLineLengths48k{1531, 1811, 2083, 2347,
                                                     2617, 2909, 3187, 3461};

}  // namespace

RoomSound RoomOf(std::uint32_t environment) {
    switch (environment) {
        case 1:
            return {1.6f, 0.35f, 0.30f};  // Theater: a large hall, warm
        case 2:
            return {1.1f, 0.08f, 0.45f};  // Bathroom: small, hard, bright tiles
        case 3:
            return {0.45f, 0.6f, 0.22f};  // Living room: short, soft furnishings
        case 4:
            return {3.4f, 0.18f, 0.40f};  // Stone gallery: long and bright
        default:
            return {};  // Nothing
    }
}

RoomReverb::RoomReverb(std::uint32_t sampleRate, std::size_t rampFrames)
    : rate_(sampleRate), rampFrames_(std::max<std::size_t>(rampFrames, 1)) {
    for (std::size_t i = 0; i < kLines; ++i) {
        lines_[i].assign(std::max<std::size_t>(kLineLengths48k[i] * sampleRate / 48000, 1), 0.0f);
        longestLine_ = std::max(longestLine_, lines_[i].size());
    }
}

RoomReverb::Parameters RoomReverb::ParametersOf(const RoomSound& room) const {
    Parameters parameters;
    if (room.ReverbSeconds <= 0 || room.Level <= 0) {
        return parameters;
    }
    for (std::size_t i = 0; i < kLines; ++i) {
        // Each pass through a line of length L must lose 60 dB x L / (T x rate).
        const float passes =
            room.ReverbSeconds * static_cast<float>(rate_) / static_cast<float>(lines_[i].size());
        parameters.Feedback[i] = std::pow(10.0f, -3.0f / passes);
    }
    parameters.Damping = std::clamp(room.Damping, 0.0f, 0.95f);
    parameters.Level = room.Level;
    return parameters;
}

void RoomReverb::SetRoom(const RoomSound& room) {
    target_ = ParametersOf(room);
    rampLeft_ = rampFrames_;
    resting_ = false;
}

void RoomReverb::Process(float* left, float* right, std::size_t frames) {
    // Far below what a 24-bit converter resolves.
    constexpr float kInaudible = 1e-7f;
    const auto audible = [](float x) { return std::abs(x) > kInaudible; };
    if (resting_) {
        if (target_.Level == 0 || (std::none_of(left, left + frames, audible) &&
                                   std::none_of(right, right + frames, audible))) {
            return;
        }
        resting_ = false;  // sound comes into a room that had fallen silent
        quiet_ = 0;
    }
    for (std::size_t n = 0; n < frames; ++n) {
        if (rampLeft_ > 0) {
            const float share = 1.0f / static_cast<float>(rampLeft_);
            for (std::size_t i = 0; i < kLines; ++i) {
                now_.Feedback[i] += (target_.Feedback[i] - now_.Feedback[i]) * share;
            }
            now_.Damping += (target_.Damping - now_.Damping) * share;
            now_.Level += (target_.Level - now_.Level) * share;
            --rampLeft_;
        }
        std::array<float, kLines> out;
        float sum = 0;
        for (std::size_t i = 0; i < kLines; ++i) {
            out[i] = lines_[i][positions_[i]];
            sum += out[i];
        }
        // A Householder matrix mixes every line into every other without gain or loss.
        const float mix = 2.0f / kLines * sum;
        // The level is applied where the sound enters, so that a room that starts or stops
        // fills or drains its lines gradually and what is already in them fades on its own.
        const float input = now_.Level * 0.5f * (left[n] + right[n]);
        float wetLeft = 0;
        float wetRight = 0;
        for (std::size_t i = 0; i < kLines; ++i) {
            const float fed = (out[i] - mix) * now_.Feedback[i];
            lowpass_[i] = fed + now_.Damping * (lowpass_[i] - fed);
            lines_[i][positions_[i]] = lowpass_[i] + ((i & 1) != 0 ? -input : input);
            positions_[i] = positions_[i] + 1 == lines_[i].size() ? 0 : positions_[i] + 1;
            (i < kLines / 2 ? wetLeft : wetRight) += out[i];
        }
        quiet_ = audible(input) || audible(wetLeft) || audible(wetRight) ? 0 : quiet_ + 1;
        left[n] += wetLeft;
        right[n] += wetRight;
        drained_ = target_.Level == 0 && rampLeft_ == 0 ? drained_ + 1 : 0;
    }
    // Once no room is chosen and what was in the lines has come out, or nothing audible has
    // gone in or come out for longer than the longest line, they are cleared and rest.
    if (drained_ > longestLine_ || (quiet_ > longestLine_ && rampLeft_ == 0)) {
        for (auto& line : lines_) {
            std::fill(line.begin(), line.end(), 0.0f);
        }
        lowpass_.fill(0);
        resting_ = true;
    }
}

}  // namespace vocatra::extension
