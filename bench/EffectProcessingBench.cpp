// The cost of the driver extension's effects: one second of 7.1 sound at 48 kHz rendered to
// two ears with a room, in blocks of 256 frames, as a share of one core (the CPU time the
// rendering takes over the second of sound it makes). Two cases by turns, so that a machine
// growing busier or quieter weighs on both alike: the field held still, and the field turning
// 50 times a second, where every block runs two filter sets during the fades. Prints the
// median share and its spread (25th to 75th percentile) of each. Goal: below 2 % of one core.
// Usage: effect_processing_bench [SECONDS]
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "EffectProcessor.h"
#include "Percentile.h"

namespace {

using namespace vocatra::extension;

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kBlock = 256;

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

ChipEffects FieldAt(float turn) {
    ChipEffects effects;
    effects.Virtual71 = true;
    effects.Environment = 4;
    for (std::size_t c = 0; c < kFieldChannels; ++c) {
        effects.Speakers[c] = 1.58f;
        effects.Speakers[kFieldChannels + c] =
            std::fmod(turn + static_cast<float>(c) * 0.785f, 2 * std::numbers::pi_v<float>);
    }
    return effects;
}

// The share of one core that rendering one second takes.
double OneSecond(EffectProcessor& processor, const std::vector<std::vector<float>>& noise,
                 bool turning, float& turn) {
    std::vector<float> left(kBlock), right(kBlock);
    const double start = ThreadSeconds();
    for (std::size_t frame = 0; frame + kBlock <= kRate; frame += kBlock) {
        if (turning && frame % (kRate / 50) < kBlock) {
            turn += 0.0174533f;
            processor.Set(FieldAt(turn));
        }
        std::array<const float*, kFieldChannels> in;
        for (std::size_t c = 0; c < kFieldChannels; ++c) {
            in[c] = noise[c].data() + frame;
        }
        processor.Process(in, left.data(), right.data(), kBlock);
    }
    return (ThreadSeconds() - start) * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
    auto hrtf = HrtfSet::Load(kSystemHrtfFile);
    if (!hrtf) {
        std::fputs("libopenal-data's head-related responses are needed\n", stderr);
        return 1;
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-0.3f, 0.3f);
    std::vector<std::vector<float>> noise(kFieldChannels, std::vector<float>(kRate));
    for (auto& channel : noise) {
        std::generate(channel.begin(), channel.end(), [&] { return sample(random); });
    }
    EffectProcessor still(&*hrtf, kRate);
    EffectProcessor moving(&*hrtf, kRate);
    float fixed = 0;
    float turn = 0;
    still.Set(FieldAt(fixed));
    std::vector<double> stillShares, movingShares;
    for (int i = 0; i < seconds + 1; ++i) {  // the first second of each warms up
        const double a = OneSecond(still, noise, false, fixed);
        const double b = OneSecond(moving, noise, true, turn);
        if (i > 0) {
            stillShares.push_back(a);
            movingShares.push_back(b);
        }
    }
    std::printf(
        "7.1 to binaural with a room, field still:   %.2f %% of one core "
        "(25th-75th percentile %.2f-%.2f)\n",
        vocatra::bench::Percentile(stillShares, 0.5), vocatra::bench::Percentile(stillShares, 0.25),
        vocatra::bench::Percentile(stillShares, 0.75));
    std::printf(
        "7.1 to binaural with a room, field turning: %.2f %% of one core "
        "(25th-75th percentile %.2f-%.2f); goal: below 2 %%\n",
        vocatra::bench::Percentile(movingShares, 0.5),
        vocatra::bench::Percentile(movingShares, 0.25),
        vocatra::bench::Percentile(movingShares, 0.75));
    return vocatra::bench::Percentile(movingShares, 0.5) < 2.0 ? 0 : 1;
}
