#include "RoomReverb.h"

#include <algorithm>
#include <cmath>

namespace vocatra::extension {
namespace {

constexpr std::uint32_t kReferenceRate = 48000;
// Delay line lengths at 48 kHz, 9 to 30 ms, without common factors so that their echoes do not
// pile up; other rates scale them. Short enough for the tail to thicken within its first tens
// of milliseconds, long enough together for a smooth one.
constexpr std::array<std::size_t, 8> kLineLengths{443, 571, 701, 829, 953, 1109, 1259, 1427};
// The diffusers: all-pass filters of 1.5 to 5.1 ms that smear each echo into many within
// milliseconds.
constexpr std::array<std::size_t, 4> kDiffuserLengths{71, 109, 179, 245};
constexpr std::array<float, 4> kDiffuserGains{0.7f, 0.7f, 0.7f, 0.7f};
// The lines that each ear hears, so that the ears' tails are unlike.
constexpr std::array<bool, 8> kLeftLine{true, false, true, false, false, true, false, true};
// The early reflections: where each falls within the early span, and its sign.
constexpr std::array<std::array<float, 12>, 2> kEarlyPlaces{{
    {0.0f, 0.06f, 0.13f, 0.19f, 0.28f, 0.35f, 0.44f, 0.52f, 0.63f, 0.71f, 0.84f, 1.0f},
    {0.03f, 0.09f, 0.16f, 0.24f, 0.31f, 0.40f, 0.48f, 0.57f, 0.67f, 0.77f, 0.90f, 0.97f},
}};
constexpr std::array<std::array<float, 12>, 2> kEarlySigns{{
    {1, -1, 1, 1, -1, 1, -1, -1, 1, -1, 1, -1},
    {-1, 1, 1, -1, 1, -1, -1, 1, -1, 1, -1, 1},
}};
// Of the room's energy, the early reflections' share.
constexpr double kEarlyShare = 0.3;
// The longest first reflection and early span taken.
constexpr float kLongestEarlySeconds = 0.1f;

std::size_t Scaled(std::size_t frames, std::uint32_t rate) {
    return std::max<std::size_t>(frames * rate / kReferenceRate, 1);
}

std::size_t Advance(std::size_t at, std::size_t size) {
    return at + 1 == size ? 0 : at + 1;
}

}  // namespace

RoomSound RoomOf(std::uint32_t environment) {
    switch (environment) {
        case 1:  // Theater: a large hall, warm
            return {1.6f, 0.35f, 0.018f, 0.025f, 0.30f};
        case 2:  // Bathroom: small, hard, bright tiles
            return {1.1f, 0.08f, 0.0025f, 0.012f, 0.45f};
        case 3:  // Living room: short, soft furnishings
            return {0.45f, 0.6f, 0.005f, 0.02f, 0.20f};
        case 4:  // Stone gallery: long and bright
            return {3.4f, 0.18f, 0.02f, 0.022f, 0.50f};
        default:  // Nothing
            return {};
    }
}

RoomReverb::RoomReverb(std::uint32_t sampleRate, std::size_t rampFrames)
    : rate_(sampleRate), rampFrames_(std::max<std::size_t>(rampFrames, 1)) {
    predelay_.assign(static_cast<std::size_t>(kLongestEarlySeconds * static_cast<float>(rate_)) + 2,
                     0.0f);
    std::size_t longest = 0;
    for (std::size_t i = 0; i < kLines; ++i) {
        lines_[i].assign(Scaled(kLineLengths[i], rate_), 0.0f);
        longest = std::max(longest, lines_[i].size());
    }
    std::size_t diffusion = 0;
    for (std::size_t i = 0; i < kDiffusers; ++i) {
        diffusers_[i].assign(Scaled(kDiffuserLengths[i], rate_), 0.0f);
        diffusion += diffusers_[i].size();
    }
    longestPath_ = predelay_.size() + diffusion + longest;
}

RoomReverb::Setting RoomReverb::Unscaled(const RoomSound& room) const {
    Setting setting;
    if (room.ReverbSeconds <= 0 || room.WetShare <= 0) {
        return setting;
    }
    setting.None = false;
    const float rate = static_cast<float>(rate_);
    const float last = static_cast<float>(predelay_.size() - 1);
    const float first = std::clamp(room.FirstReflectionSeconds * rate, 1.0f, last);
    const float span = std::clamp(room.EarlySeconds * rate, 0.0f, last - first);
    for (std::size_t ear = 0; ear < 2; ++ear) {
        for (std::size_t k = 0; k < kTaps; ++k) {
            const float at = first + kEarlyPlaces[ear][k] * span;
            setting.Early.At[ear][k] = static_cast<std::size_t>(at);
            // Farther reflections are weaker by their way and by the room's absorption.
            setting.Early.Gain[ear][k] =
                kEarlySigns[ear][k] * first / at *
                std::pow(10.0f, -3 * (at - first) / (room.ReverbSeconds * rate));
        }
    }
    setting.Early.TailAt = static_cast<std::size_t>(first);
    for (std::size_t i = 0; i < kLines; ++i) {
        // Each pass through a line of length L must lose 60 dB x L / (T x rate).
        const float passes = room.ReverbSeconds * rate / static_cast<float>(lines_[i].size());
        setting.Tuning.Feedback[i] = std::pow(10.0f, -3.0f / passes);
    }
    setting.Tuning.Damping = std::clamp(room.Damping, 0.0f, 0.95f);
    setting.Tuning.Input = 1;
    setting.Tuning.Tail = 1;
    setting.Tuning.Dry = 1;
    return setting;
}

RoomReverb::Setting RoomReverb::Prepare(const RoomSound& room) const {
    Setting setting = Unscaled(room);
    if (setting.None) {
        return setting;
    }
    // The tail's energy from an impulse, measured on a room of its own with no reflections and
    // no direct sound; the reflections' energy is their gains'.
    RoomReverb probe(rate_, 1);
    probe.early_ = setting.Early;
    for (auto& ear : probe.early_.Gain) {
        ear.fill(0);
    }
    probe.now_ = probe.target_ = setting.Tuning;
    probe.now_.Dry = probe.target_.Dry = 0;
    probe.resting_ = false;
    const auto frames = static_cast<std::size_t>(room.ReverbSeconds * static_cast<float>(rate_));
    std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
    left[0] = right[0] = 1;
    probe.Process(left.data(), right.data(), frames);
    double tail = 0;
    for (std::size_t n = 0; n < frames; ++n) {
        tail += static_cast<double>(left[n]) * left[n] + static_cast<double>(right[n]) * right[n];
    }
    double early = 0;
    for (const auto& ear : setting.Early.Gain) {
        for (const float gain : ear) {
            early += static_cast<double>(gain) * gain;
        }
    }
    // Stereo sound of equal, unrelated channels enters the room at half its power: the room
    // gives back `share` of the direct sound's energy when its energy from a unit impulse is
    // four times that. Direct and room together are then brought back to the direct level.
    const double share = room.WetShare;
    const double dry = 1 / std::sqrt(1 + share);
    const double earlyGain = std::sqrt(4 * share * kEarlyShare / early) * dry;
    for (auto& ear : setting.Early.Gain) {
        for (float& gain : ear) {
            gain = static_cast<float>(gain * earlyGain);
        }
    }
    setting.Tuning.Tail = static_cast<float>(std::sqrt(4 * share * (1 - kEarlyShare) / tail) * dry);
    setting.Tuning.Dry = static_cast<float>(dry);
    return setting;
}

void RoomReverb::SetRoom(const Setting& room) {
    if (room.None) {
        // Nothing more enters; what is in the room dies away as that room makes it.
        target_.Input = 0;
        target_.Dry = 1;
        previousEarly_ = early_;
    } else {
        previousEarly_ = early_;
        early_ = room.Early;
        target_ = room.Tuning;
    }
    rampLeft_ = rampFrames_;
    resting_ = false;
}

void RoomReverb::Reset() {
    std::fill(predelay_.begin(), predelay_.end(), 0.0f);
    for (auto& diffuser : diffusers_) {
        std::fill(diffuser.begin(), diffuser.end(), 0.0f);
    }
    for (auto& line : lines_) {
        std::fill(line.begin(), line.end(), 0.0f);
    }
    lowpass_.fill(0);
    now_ = target_;
    rampLeft_ = 0;
    previousEarly_ = early_;
    quiet_ = 0;
    resting_ = true;
}

float RoomReverb::Delayed(std::size_t frames) const {
    return predelay_[predelayAt_ >= frames ? predelayAt_ - frames
                                           : predelayAt_ + predelay_.size() - frames];
}

float RoomReverb::EarlyOf(const Reflections& early, std::size_t ear) const {
    float sum = 0;
    for (std::size_t k = 0; k < kTaps; ++k) {
        sum += early.Gain[ear][k] * Delayed(early.At[ear][k]);
    }
    return sum;
}

void RoomReverb::Step(float in, float crossing, float& wetLeft, float& wetRight) {
    predelay_[predelayAt_] = in;
    float tailIn = Delayed(early_.TailAt);
    wetLeft = EarlyOf(early_, 0);
    wetRight = EarlyOf(early_, 1);
    if (crossing < 1) {
        wetLeft = crossing * wetLeft + (1 - crossing) * EarlyOf(previousEarly_, 0);
        wetRight = crossing * wetRight + (1 - crossing) * EarlyOf(previousEarly_, 1);
        tailIn = crossing * tailIn + (1 - crossing) * Delayed(previousEarly_.TailAt);
    }
    predelayAt_ = Advance(predelayAt_, predelay_.size());

    float diffused = now_.Tail * tailIn;
    for (std::size_t i = 0; i < kDiffusers; ++i) {
        std::vector<float>& buffer = diffusers_[i];
        const float delayed = buffer[diffuserAt_[i]];
        const float kept = diffused + kDiffuserGains[i] * delayed;
        buffer[diffuserAt_[i]] = kept;
        diffused = delayed - kDiffuserGains[i] * kept;
        diffuserAt_[i] = Advance(diffuserAt_[i], buffer.size());
    }

    std::array<float, kLines> out;
    float sum = 0;
    for (std::size_t i = 0; i < kLines; ++i) {
        out[i] = lines_[i][lineAt_[i]];
        sum += out[i];
    }
    // A Householder matrix mixes every line into every other without gain or loss.
    const float mix = 2.0f / kLines * sum;
    for (std::size_t i = 0; i < kLines; ++i) {
        const float fed = (out[i] - mix) * now_.Feedback[i];
        lowpass_[i] = fed + now_.Damping * (lowpass_[i] - fed);
        lines_[i][lineAt_[i]] = lowpass_[i] + ((i & 1) != 0 ? -diffused : diffused);
        lineAt_[i] = Advance(lineAt_[i], lines_[i].size());
        (kLeftLine[i] ? wetLeft : wetRight) += out[i];
    }
    // The diffused sound is heard at once too, so that the tail is dense from its start.
    wetLeft += diffused;
    wetRight += diffused;
}

void RoomReverb::Process(float* left, float* right, std::size_t frames) {
    // Far below what a 24-bit converter resolves.
    constexpr float kInaudible = 1e-7f;
    const auto audible = [](float x) { return std::abs(x) > kInaudible; };
    if (resting_) {
        if (target_.Input == 0 || (std::none_of(left, left + frames, audible) &&
                                   std::none_of(right, right + frames, audible))) {
            for (std::size_t n = 0; n < frames; ++n) {
                left[n] *= now_.Dry;
                right[n] *= now_.Dry;
            }
            return;
        }
        resting_ = false;  // sound comes into a room that had fallen silent
        quiet_ = 0;
    }
    for (std::size_t n = 0; n < frames; ++n) {
        float crossing = 1;
        if (rampLeft_ > 0) {
            const float share = 1.0f / static_cast<float>(rampLeft_);
            for (std::size_t i = 0; i < kLines; ++i) {
                now_.Feedback[i] += (target_.Feedback[i] - now_.Feedback[i]) * share;
            }
            now_.Damping += (target_.Damping - now_.Damping) * share;
            now_.Input += (target_.Input - now_.Input) * share;
            now_.Tail += (target_.Tail - now_.Tail) * share;
            now_.Dry += (target_.Dry - now_.Dry) * share;
            --rampLeft_;
            crossing = 1 - static_cast<float>(rampLeft_) / static_cast<float>(rampFrames_);
        }
        const float input = now_.Input * 0.5f * (left[n] + right[n]);
        float wetLeft = 0;
        float wetRight = 0;
        Step(input, crossing, wetLeft, wetRight);
        quiet_ = audible(input) || audible(wetLeft) || audible(wetRight) ? 0 : quiet_ + 1;
        left[n] = now_.Dry * left[n] + wetLeft;
        right[n] = now_.Dry * right[n] + wetRight;
    }
    // Once nothing audible has gone in or come out for longer than the longest way through the
    // room, it is emptied and rests.
    if (quiet_ > longestPath_ && rampLeft_ == 0) {
        Reset();
    }
}

}  // namespace vocatra::extension
