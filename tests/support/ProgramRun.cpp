/*
 * Starts build programs with posix_spawn and sends their standard output and error to files that
 * tests can read at any time. Exits are reaped by non-blocking waitpid polls, and the status is
 * cached so later Wait calls return at once. Helpers that search that output sit alongside.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <sstream>
#include <thread>

#include "support/TempFolder.h"

extern char** environ;

namespace vocatra::test {

using namespace std::chrono_literals;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

std::size_t Occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    // Searching again from one past each hit also counts overlapping matches: "aa" occurs twice in
    // "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

void UseFreshUserFolders(const std::filesystem::path& folder) {
    for (const char* name : {"run", "home", "config"}) {
        std::filesystem::create_directory(folder / name);
    }
    ::chmod((folder / "run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
}

ProgramRun::ProgramRun(const std::filesystem::path& folder, const std::string& name,
                       const std::string& program, const std::vector<std::string>& arguments)
    : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The files are truncated, so a reused name replaces the earlier run's output.
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // posix_spawn needs mutable char pointers, so they point into the copies in `all`, which
    // outlive the call.
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // On a failed spawn pid_ stays -1, so Wait returns no code at once and the destructor does
    // nothing.
    if (posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&files);
}

ProgramRun::~ProgramRun() {
    // Only a child that has not been reaped is killed, and Wait then reaps it.
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        Wait(10s);
    }
}

std::optional<int> ProgramRun::Wait(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (!status_ && pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // A death by signal maps to 128 plus its number, as shells report it: SIGKILL (9)
            // gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (std::chrono::steady_clock::now() > until) {
            break;
        } else {
            std::this_thread::sleep_for(10ms);
        }
    }
    return status_;
}

bool ProgramRun::WaitForError(std::string_view text, std::size_t times) {
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (Occurrences(Err(), text) < times) {
        // Once the program has ended, its error output can no longer grow, so this stops early.
        if (Wait(0ms) || std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void ProgramRun::Signal(int number) const {
    ::kill(pid_, number);
}

std::string ProgramRun::Out() const {
    return ReadBytes(out_);
}

std::string ProgramRun::Err() const {
    return ReadBytes(err_);
}

}  // namespace vocatra::test
