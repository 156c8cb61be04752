// Gaps in the sound through the virtual 7.1 sink against gaps in the same sound played straight
// into the chip's sink, on a PipeWire session of its own with a null sink standing for the chip,
// while two busy processes load the machine. At each forced quantum (256, 128 and 64 frames
// unless told) the paths take turns: pw-play plays a stereo tone into the virtual sink
// (rendered in this process as the service does, with virtual 7.1 off and no room, where the
// sink passes the tone through sample for sample: the field's responses would smear a short gap
// away), into PipeWire's own loopback sink (pw-loopback, for scale: the same hop through a
// client, with nothing rendered) or straight into the chip's sink, and pw-record takes what
// reaches the chip's sink. A gap is a run of 32 or more frames of exact silence inside the
// recording: the tone never makes one. Prints, per quantum, the median gaps per 10 s of each path
// and the medians of each round's ratios against the straight path, one added to both counts so
// that two runs without gaps compare as equal, with their spread (25th to 75th percentile).
// Goal: a ratio of at most 1.2 at each quantum for the virtual sink.
// Usage: virtual_sink_dropouts_bench [ROUNDS] [SECONDS] [QUANTUM...]
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "Percentile.h"
#include "VirtualSinkRig.h"
#include "support/WaveFile.h"

namespace {

using namespace std::chrono_literals;
using namespace vocatra;

constexpr VidPid kChip = bench::VirtualSinkRig::kChip;
constexpr unsigned kRate = 48000;
constexpr std::size_t kShortestGap = 32;

// The runs of exact silence between the recording's first and last sound.
int Gaps(const test::Channels& ears) {
    const std::size_t frames = ears[0].size();
    const auto silent = [&](std::size_t n) { return ears[0][n] == 0 && ears[1][n] == 0; };
    std::size_t first = 0;
    while (first < frames && silent(first)) {
        ++first;
    }
    std::size_t last = frames;
    while (last > first && silent(last - 1)) {
        --last;
    }
    int gaps = 0;
    std::size_t run = 0;
    for (std::size_t n = first; n < last; ++n) {
        run = silent(n) ? run + 1 : 0;
        gaps += run == kShortestGap ? 1 : 0;
    }
    return gaps;
}

// The gaps in what reaches the chip's sink while the file plays into `target`; -1 on failure.
int GapsPlaying(test::PipeWireSession& session, const std::filesystem::path& file,
                const std::string& target, double seconds) {
    const auto out = session.Folder() / "out.wav";
    std::filesystem::remove(out);
    test::ProgramRun record(
        session.Folder(), "pw-record", "/usr/bin/pw-record",
        {"--target", bench::VirtualSinkRig::kChipSink, "-P", "{ stream.capture.sink = true }",
         "--rate", "48000", "--channels", "2", "--format", "f32", out});
    std::this_thread::sleep_for(500ms);
    test::ProgramRun play(session.Folder(), "pw-play", "/usr/bin/pw-play",
                          {"--target", target, file.string()});
    const auto timeout = std::chrono::milliseconds(static_cast<int>(seconds * 1000) + 30000);
    const bool played = play.Wait(timeout) == 0;
    std::this_thread::sleep_for(300ms);
    record.Signal(SIGINT);
    const bool recorded = record.Wait(10s).has_value();
    const auto ears = test::ReadWave(out);
    if (!played || !recorded || !ears || ears->size() != 2) {
        std::fprintf(stderr, "playing into %s failed: %s%s\n", target.c_str(), play.Err().c_str(),
                     record.Err().c_str());
        return -1;
    }
    return Gaps(*ears);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
    const double seconds = argc > 2 ? std::max(2, std::atoi(argv[2])) : 10;
    bench::VirtualSinkRig rig;
    test::PipeWireSession& session = rig.Session();
    const std::string virtualSink = extension::VirtualSinkName(kChip);
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    test::Channels tone(2, std::vector<float>(frames));
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / kRate;
        tone[0][n] = static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * 997 * t));
        tone[1][n] = static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * 1499 * t));
    }
    const auto file = session.Folder() / "tone.wav";
    test::WriteWave(file, tone, kRate);

    std::vector<std::unique_ptr<test::ProgramRun>> load;
    for (int i = 0; i < 2; ++i) {
        load.push_back(std::make_unique<test::ProgramRun>(
            session.Folder(), "busy-" + std::to_string(i), "/bin/sh",
            std::vector<std::string>{"-c", "while :; do :; done"}));
    }
    // For scale, PipeWire's own loopback sink into the chip's sink: the same kind of hop through
    // a client of the sound server, with nothing rendered.
    test::ProgramRun loopback(session.Folder(), "pw-loopback", "/usr/bin/pw-loopback",
                              {"--capture-props", "media.class=Audio/Sink node.name=bench.loopback",
                               "--playback", bench::VirtualSinkRig::kChipSink});
    if (!session.WaitForNode("bench.loopback")) {
        std::fputs("pw-loopback made no sink\n", stderr);
        return 1;
    }
    const std::string targets[] = {virtualSink, "bench.loopback", bench::VirtualSinkRig::kChipSink};
    std::vector<int> quanta;
    for (int i = 3; i < argc; ++i) {
        quanta.push_back(std::atoi(argv[i]));
    }
    if (quanta.empty()) {
        quanta = {256, 128, 64};
    }
    bool met = true;
    const double per10 = 10 / seconds;
    for (const int quantum : quanta) {
        session.Tool("pw-metadata",
                     {"-n", "settings", "0", "clock.force-quantum", std::to_string(quantum)});
        std::vector<double> gaps[3], ratios[2];
        for (int round = 0; round < rounds; ++round) {
            // By turns, the order changing from round to round.
            int counts[3];
            for (int k = 0; k < 3; ++k) {
                const int path = (round + k) % 3;
                counts[path] = GapsPlaying(session, file, targets[path], seconds);
                if (counts[path] < 0) {
                    return 1;
                }
                gaps[path].push_back(counts[path] * per10);
            }
            for (int path = 0; path < 2; ++path) {
                ratios[path].push_back((counts[path] + 1.0) / (counts[2] + 1.0));
            }
        }
        const auto median = [](const std::vector<double>& v) { return bench::Percentile(v, 0.5); };
        std::printf(
            "quantum %3d, gaps per 10 s: through the virtual sink %.1f, PipeWire's loopback sink "
            "%.1f, straight into the chip's sink %.1f\n"
            "  virtual sink against straight: ratio %.2f (25th-75th percentile %.2f-%.2f); goal: "
            "at most 1.2\n"
            "  loopback sink against straight: ratio %.2f (%.2f-%.2f); %d rounds of %.0f s\n",
            quantum, median(gaps[0]), median(gaps[1]), median(gaps[2]), median(ratios[0]),
            bench::Percentile(ratios[0], 0.25), bench::Percentile(ratios[0], 0.75),
            median(ratios[1]), bench::Percentile(ratios[1], 0.25),
            bench::Percentile(ratios[1], 0.75), rounds, seconds);
        std::fflush(stdout);
        met = met && median(ratios[0]) <= 1.2;
    }
    session.Tool("pw-metadata", {"-n", "settings", "0", "clock.force-quantum", "0"});
    return met ? 0 : 1;
}
