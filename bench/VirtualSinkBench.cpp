// The cost of a running virtual 7.1 sink: on a PipeWire session of its own, with a null sink
// standing for the chip, pw-play plays seconds of 7.1 noise into the virtual sink (the effects
// rendered in this process's audio thread, the field turning 50 times a second) and, by turns,
// the same file straight into the chip's sink (the virtual sink idle). The CPU time this process
// takes over each run, as a share of one core; the difference of the two is what rendering
// costs. Prints the medians and their spread (25th to 75th percentile). Goal: below 2 %.
// Usage: virtual_sink_bench [PAIRS] [SECONDS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "Percentile.h"
#include "VirtualSinkRig.h"
#include "support/WaveFile.h"

namespace {

using namespace std::chrono_literals;
using namespace vocatra;

constexpr VidPid kChip = bench::VirtualSinkRig::kChip;

double ProcessSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

extension::ChipEffects FieldAt(float turn) {
    extension::ChipEffects effects;
    effects.Virtual71 = true;
    effects.Environment = 1;
    for (std::size_t c = 0; c < extension::kFieldChannels; ++c) {
        effects.Speakers[c] = 1.58f;
        effects.Speakers[extension::kFieldChannels + c] = std::fmod(turn + 0.785f * c, 6.28318f);
    }
    return effects;
}

// This process's CPU share while pw-play plays the file into `target`; -1 when it failed.
double ShareWhilePlaying(test::PipeWireSession& session, extension::PipeWireRenderer& renderer,
                         const std::filesystem::path& file, const std::string& target,
                         double seconds) {
    const double before = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    test::ProgramRun play(
        session.Folder(), "pw-play", "/usr/bin/pw-play",
        {"--target", target, "--channel-map", "FL,FR,FC,LFE,SL,SR,RL,RR", file.string()});
    float turn = 0;
    const auto until = start + std::chrono::duration<double>(seconds + 30);
    while (!play.Wait(20ms) && std::chrono::steady_clock::now() < until) {
        turn += 0.0174533f;
        renderer.Apply(kChip, FieldAt(turn));
    }
    if (play.Wait(0ms) != 0) {
        return -1;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (ProcessSeconds() - before) / wall * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
    const double seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    bench::VirtualSinkRig rig;
    test::PipeWireSession& session = rig.Session();
    extension::PipeWireRenderer& renderer = rig.Renderer();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> sample(-0.3f, 0.3f);
    const auto frames = static_cast<std::size_t>(seconds * 48000);
    test::Channels noise(extension::kFieldChannels, std::vector<float>(frames));
    for (auto& channel : noise) {
        std::generate(channel.begin(), channel.end(), [&] { return sample(random); });
    }
    const auto file = session.Folder() / "noise.wav";
    test::WriteWave(file, noise, 48000);

    std::vector<double> rendering, idle, costs;
    for (int i = 0; i < pairs; ++i) {
        const double a =
            ShareWhilePlaying(session, renderer, file, extension::VirtualSinkName(kChip), seconds);
        const double b =
            ShareWhilePlaying(session, renderer, file, bench::VirtualSinkRig::kChipSink, seconds);
        if (a < 0 || b < 0) {
            std::fputs("pw-play failed\n", stderr);
            return 1;
        }
        rendering.push_back(a);
        idle.push_back(b);
        costs.push_back(a - b);
    }
    std::printf(
        "this process, 7.1 played into the virtual sink: %.2f %% of one core "
        "(25th-75th percentile %.2f-%.2f)\n",
        bench::Percentile(rendering, 0.5), bench::Percentile(rendering, 0.25),
        bench::Percentile(rendering, 0.75));
    std::printf("this process, the same played past it:          %.2f %% (%.2f-%.2f)\n",
                bench::Percentile(idle, 0.5), bench::Percentile(idle, 0.25),
                bench::Percentile(idle, 0.75));
    std::printf(
        "the running virtual sink costs %.2f %% of one core (%.2f-%.2f, %d pairs of %.0f s); "
        "goal: below 2 %%\n",
        bench::Percentile(costs, 0.5), bench::Percentile(costs, 0.25),
        bench::Percentile(costs, 0.75), pairs, seconds);
    return bench::Percentile(costs, 0.5) < 2.0 ? 0 : 1;
}
