// The level meter's cost to the program: the CPU time of the whole process (its user-interface
// thread and its sound thread) while the Mic page records from the chip's device of a
// PulseAudio daemon of its own and moves the level bar 20 times a second, against the same
// process with the recording closed. The two alternate in slices of 2 s, 10 s each in all by
// default. Prints both shares of one core and their difference per pair, median and spread.
// Goal: the recording below 1 % of one core.
// Usage: mic_meter_cpu_bench [SECONDS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "MicBenchRig.h"
#include "Percentile.h"

namespace vocatra {
namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Slice {
    double Share = 0;  // percent of one core
    int Wakeups = 0;   // times the window had events to run
};

// What the process used over `length` while running the window's events.
Slice Measure(bench::MicBenchRig& rig, Clock::duration length) {
    Slice slice;
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    while (Clock::now() - start < length) {
        slice.Wakeups += rig.Pump(std::chrono::milliseconds(50)) ? 1 : 0;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    slice.Share = 100.0 * (CpuSeconds() - cpu) / wall;
    return slice;
}

}  // namespace
}  // namespace vocatra

int main(int argc, char** argv) {
    using namespace vocatra;
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const auto slice = std::chrono::seconds(2);
    bench::MicBenchRig rig;
    std::vector<double> recording, closed, differences;
    int wakeups = 0;
    for (int i = 0; i < seconds / 2; ++i) {
        rig.Mic().OpenCapture();
        rig.Pump(std::chrono::milliseconds(500));  // the stream comes up
        const Slice on = Measure(rig, slice);
        wakeups += on.Wakeups;
        rig.Mic().CloseCapture();
        const Slice off = Measure(rig, slice);
        recording.push_back(on.Share);
        closed.push_back(off.Share);
        differences.push_back(on.Share - off.Share);
    }
    std::printf("recording: median %.3f %% of one core\n", bench::Percentile(recording, 0.5));
    std::printf("closed:    median %.3f %% of one core\n", bench::Percentile(closed, 0.5));
    std::printf("difference: median %.3f %% (25th %.3f, 75th %.3f) over %zu pairs of %lld s\n",
                bench::Percentile(differences, 0.5), bench::Percentile(differences, 0.25),
                bench::Percentile(differences, 0.75), differences.size(),
                static_cast<long long>(slice.count()));
    std::printf("level updates while recording: %.1f a second\n",
                wakeups / static_cast<double>(slice.count() * recording.size()));
    return wakeups > 0 ? 0 : 1;
}
