/*
 * Runs a private PulseAudio daemon for one test. UseSoundServerIn points the runtime, home and
 * Pulse variables into the folder and turns autospawn off. Start then launches pulseaudio in the
 * foreground with anonymous access on its unix socket, a null sink and the extra modules, and
 * waits for the socket. Restart reuses the same folder and module list.
 */
#include "support/PulseDaemon.h"

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "support/TempFolder.h"

namespace vocatra::test {

using namespace std::chrono_literals;

bool WaitUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void UseSoundServerIn(const std::filesystem::path& folder) {
    UseFreshUserFolders(folder);
    const std::filesystem::path pulse = folder / "run" / "pulse";
    ::setenv("PULSE_RUNTIME_PATH", pulse.c_str(), 1);
    ::setenv("PULSE_SERVER", ("unix:" + (pulse / "native").string()).c_str(), 1);
    WriteBytes(folder / "client.conf", "autospawn = no\n");
    ::setenv("PULSE_CLIENTCONFIG", (folder / "client.conf").c_str(), 1);
}

PulseDaemon::PulseDaemon(const std::filesystem::path& folder, std::vector<std::string> loads)
    : folder_(folder), loads_(std::move(loads)) {
    UseSoundServerIn(folder_);
    Start();
}

PulseDaemon::~PulseDaemon() {
    Stop();
}

void PulseDaemon::Start() {
    // An exit-idle time of -1 keeps the daemon running with no clients. Logging to stderr puts its
    // log in the .err file that Problem() quotes.
    std::vector<std::string> arguments{"-n",
                                       "--system=no",
                                       "--daemonize=no",
                                       "--exit-idle-time=-1",
                                       "--disable-shm=yes",
                                       "--use-pid-file=no",
                                       "--realtime=no",
                                       "--high-priority=no",
                                       "--log-target=stderr",
                                       "--load=module-native-protocol-unix auth-anonymous=1",
                                       "--load=module-null-sink sink_name=null"};
    for (const std::string& load : loads_) {
        arguments.push_back("--load=" + load);
    }
    const std::filesystem::path socket = folder_ / "run" / "pulse" / "native";
    std::filesystem::remove(socket);  // one left behind would pass for a server that is ready
    run_ = std::make_unique<ProgramRun>(folder_, "pulseaudio-" + std::to_string(++runs_),
                                        "/usr/bin/pulseaudio", arguments);
    problem_.clear();
    // The wait also ends when the daemon exits, so the socket is checked again: a daemon that died
    // early is reported without waiting the full 10 s.
    if (!WaitUntil([&] { return std::filesystem::exists(socket) || run_->Wait(0ms); }) ||
        !std::filesystem::exists(socket)) {
        problem_ = "pulseaudio did not start: " + run_->Err();
    }
}

bool PulseDaemon::Restart() {
    Stop();
    Start();
    return Ready();
}

void PulseDaemon::Signal(int number) {
    // Only a daemon that has not been reaped is signalled, so the signal never goes to a pid that
    // is already gone.
    if (run_ && !run_->Wait(std::chrono::milliseconds(0))) {
        run_->Signal(number);
    }
}

void PulseDaemon::Stop() {
    if (run_ && !run_->Wait(std::chrono::milliseconds(0))) {
        run_->Signal(SIGCONT);  // a stopped daemon would not hear the end
        run_->Signal(SIGTERM);
        run_->Wait(5s);
    }
}

std::string PulseDaemon::Pactl(const std::vector<std::string>& arguments) const {
    // runs_ is mutable so that this const method can still give each pactl run new file names.
    ProgramRun pactl(folder_, "pactl-" + std::to_string(++runs_), "/usr/bin/pactl", arguments);
    pactl.Wait(10s);
    return pactl.Out();
}

}  // namespace vocatra::test
