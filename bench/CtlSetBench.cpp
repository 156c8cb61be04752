// How long a script's or a shortcut's `vocatra ctl set` takes: from the start of the process to
// the chip's report, the demo panel on Qt's offscreen platform answering on a session bus of
// its own. Each round chooses another equalizer preset, which the panel writes to the virtual
// chip before it answers; the trace shows that the round's reports were written.
//   ctl_set_bench [ROUNDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Percentile.h"
#include "support/PrivateBus.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 41;
    if (rounds < 1) {
        std::fputs("usage: ctl_set_bench [ROUNDS]\n", stderr);
        return 2;
    }
    vocatra::test::TempFolder folder;
    vocatra::test::UseFreshUserFolders(folder.path());
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const vocatra::test::PrivateBus bus(folder.path());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    const std::filesystem::path trace = folder / "trace";
    vocatra::test::ProgramRun panel(folder.path(), "panel", VOCATRA_PROGRAM,
                                    {"--demo", "--verbose", "--trace", trace.string()});
    if (!panel.WaitUntilShown()) {
        std::fprintf(stderr, "the panel did not start: %s\n", panel.Err().c_str());
        return 1;
    }
    const auto ctl = [&folder](const std::string& preset) {
        vocatra::test::ProgramRun run(folder.path(), "ctl", VOCATRA_PROGRAM,
                                      {"ctl", "set", "preset", preset});
        return run.Wait(30s);
    };
    // The panel answers once it has settled.
    for (auto until = Clock::now() + 30s; ctl("1") != 0;) {
        if (Clock::now() > until) {
            std::fputs("the panel does not answer on the bus\n", stderr);
            return 1;
        }
    }
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto reports = vocatra::test::Occurrences(vocatra::test::ReadBytes(trace), "HID OUT");
        const auto start = Clock::now();
        if (ctl(std::to_string(round % 3 + 2)) != 0) {
            std::fputs("vocatra ctl set failed\n", stderr);
            return 1;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (vocatra::test::Occurrences(vocatra::test::ReadBytes(trace), "HID OUT") == reports) {
            std::fputs("the chip got no report before vocatra ctl ended\n", stderr);
            return 1;
        }
        times.push_back(ms);
    }
    std::printf(
        "vocatra ctl set, start to the chip's report: median %.1f ms, least %.1f ms, "
        "most %.1f ms over %d rounds (goal: below 50 ms)\n",
        vocatra::bench::Percentile(times, 0.5), vocatra::bench::Percentile(times, 0.0),
        vocatra::bench::Percentile(times, 1.0), rounds);
    return 0;
}
