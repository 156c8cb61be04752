// How long `vocatra --quit` takes to end the running program, as a logout waits for it: the
// program on an emulated chip (umockdev) served by the driver extension, with a PulseAudio
// daemon holding the chip's recording device, idle on Qt's offscreen platform. Each round
// starts the program, lets it settle, and times from the start of `vocatra --quit` to the
// program's exit. Other builds of the program (copied beside it, where its files are) can be
// given to be measured by turns with it, so that a change is compared under the same load.
//   quit_time_bench [ROUNDS [PROGRAM...]]      (restarts itself under umockdev-wrapper)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Percentile.h"
#include "support/ChipTestbed.h"
#include "support/ProgramRun.h"
#include "support/PulseDaemon.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// One run of `program`, idle once started, ended by `vocatra --quit`: the seconds from the
// start of --quit to the program's exit; none when it did not start or end.
std::optional<double> TimeQuit(const std::filesystem::path& folder, const std::string& program) {
    vocatra::test::ProgramRun run(folder, "vocatra", program, {"--verbose"});
    if (!run.WaitUntilShown() || !run.WaitForError("SoundServerLoopStarts")) {
        std::fprintf(stderr, "%s did not start: %s\n", program.c_str(), run.Err().c_str());
        return std::nullopt;
    }
    std::this_thread::sleep_for(2s);  // idle: the start-up's work is over
    const auto start = Clock::now();
    vocatra::test::ProgramRun quit(folder, "quit", program, {"--quit"});
    if (quit.Wait(30s) != 0 || run.Wait(30s) != 0) {
        std::fprintf(stderr, "--quit did not end %s: %s\n", program.c_str(), run.Err().c_str());
        return std::nullopt;
    }
    return Seconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    if (!vocatra::test::RunUnderUmockdevWrapper(argc, argv)) {
        return 1;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    if (rounds < 1) {
        std::fputs("usage: quit_time_bench [ROUNDS [PROGRAM...]]\n", stderr);
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vocatra::test::TempFolder folder;
    vocatra::test::PulseDaemon daemon(folder.path());  // also gives the run fresh user folders
    if (!daemon.Ready()) {
        std::fprintf(stderr, "%s\n", daemon.Problem().c_str());
        return 1;
    }
    daemon.Pactl({"load-module", "module-remap-source", "source_name=chipmic",
                  "master=null.monitor",
                  "source_properties='device.vendor.id=d5f2 device.product.id=9001'"});
    vocatra::test::ChipTestbed testbed;
    vocatra::sim::VirtualChip chip{0xD5F2, 0x9001};
    testbed.AddUsbChip(chip);
    vocatra::test::ProgramRun service(folder.path(), "service", VOCATRA_EXTENSION, {});
    if (!service.WaitForError("ready")) {
        std::fprintf(stderr, "the driver extension did not start: %s\n", service.Err().c_str());
        return 1;
    }

    std::vector<std::string> programs(argv + std::min(argc, 2), argv + argc);
    if (programs.empty()) {
        programs.emplace_back(VOCATRA_PROGRAM);
    }
    std::vector<std::vector<double>> ends(programs.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const std::optional<double> end = TimeQuit(folder.path(), programs[p]);
            if (!end) {
                return 1;
            }
            ends[p].push_back(*end);
            std::printf("round %d, %s: ended %.3f s after --quit started\n", round + 1,
                        programs[p].c_str(), *end);
        }
    }
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::printf(
            "%s: median %.3f s, least %.3f s, most %.3f s over %d rounds (goal: at most "
            "0.3 s)\n",
            programs[p].c_str(), vocatra::bench::Percentile(ends[p], 0.5),
            vocatra::bench::Percentile(ends[p], 0.0), vocatra::bench::Percentile(ends[p], 1.0),
            rounds);
    }
    return 0;
}
