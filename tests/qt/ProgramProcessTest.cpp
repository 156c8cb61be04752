// The program as a user runs it: real processes of build/bin/vocatra on Qt's offscreen
// platform, each test with its own runtime, home and configuration folders.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

#include "support/TempFolder.h"

extern char** environ;

namespace vocatra {
namespace {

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

// One run of the program with its output in files.
class ProgramRun {
  public:
    ProgramRun(const std::filesystem::path& folder, const std::string& name,
               const std::vector<std::string>& arguments)
        : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> all{VOCATRA_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, VOCATRA_PROGRAM, &files, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&files);
    }
    ~ProgramRun() {
        if (!status_ && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait(10s);
        }
    }

    // The exit code, none while it runs past the time.
    std::optional<int> Wait(std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        while (!status_ && pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else if (std::chrono::steady_clock::now() > until) {
                break;
            } else {
                std::this_thread::sleep_for(10ms);
            }
        }
        return status_;
    }

    // True once the window has painted its first frame.
    bool WaitUntilShown() {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (!Contains(Err(), "FirstPaint")) {
            if (Wait(0ms) || std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    void Signal(int number) const { ::kill(pid_, number); }
    std::string Out() const { return test::ReadBytes(out_); }
    std::string Err() const { return test::ReadBytes(err_); }

  private:
    std::filesystem::path out_;
    std::filesystem::path err_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

class ProgramProcess : public ::testing::Test {
  protected:
    ProgramProcess() {
        for (const char* name : {"run", "home", "config"}) {
            std::filesystem::create_directory(folder_ / name);
        }
        ::chmod((folder_ / "run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
        ::setenv("HOME", (folder_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    std::unique_ptr<ProgramRun> Start(const std::string& name, std::vector<std::string> arguments) {
        return std::make_unique<ProgramRun>(folder_.path(), name, arguments);
    }
    std::filesystem::path Trace(const std::string& name) const { return folder_ / name; }

    test::TempFolder folder_;
};

struct OptionCase {
    std::vector<std::string> Arguments;
    int Exit;
    std::string_view Says;  // on standard output when it succeeds, else on standard error
};

TEST_F(ProgramProcess, AnswersItsOptionsAndRefusesUnknownOnes) {
    const OptionCase cases[] = {
        {{"--help"}, 0, "--trace FILE"},
        {{"--version"}, 0, "vocatra " VOCATRA_VERSION},
        {{"--bogus"}, 1, "Unknown option '--bogus'"},
        {{"--quit"}, 1, "No running Vocatra answered."},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.Arguments.front());
        ProgramRun run(folder_.path(), "options", c.Arguments);
        EXPECT_EQ(run.Wait(30s), c.Exit);
        EXPECT_TRUE(Contains(c.Exit == 0 ? run.Out() : run.Err(), c.Says)) << run.Err();
    }
}

// The demo's start-up as the trace shows it: the chip found and kept open, the driver
// extension probed, its channel set up, the environment committed; nothing else after.
void ExpectStartUp(const std::vector<std::string>& lines) {
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "HID OPEN d5f2:9001 virtual:hidraw0");
    EXPECT_EQ(lines[1], "EXT OPEN Class#VocatraExtension&D5F2&9001 OK");
    EXPECT_EQ(lines.back(), "EXT IOCTL 0x08232000 IN 01 00 00 00 STATUS 0 OUT -");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "HID CLOSE"),
              std::count(lines.begin(), lines.end(), "HID OPEN d5f2:9001 virtual:hidraw0") - 1)
        << "only the detection's handle stays open";
}

// The shutdown: the chip's features off, the environment back to nothing and committed, the
// closing report, then the command's handle and the one held since start-up closed.
void ExpectShutdown(const std::vector<std::string>& lines) {
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines.front(), "HID OPEN d5f2:9001 virtual:hidraw0");
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "EXT IOCTL 0x08232008 IN 00 00 00 00 STATUS 0 OUT -",
                        "EXT OPEN Class#VocatraExtension&D5F2&9001 OK",
                        "EXT IOCTL 0x08232000 IN 01 00 00 00 STATUS 0 OUT -",
                        "HID OUT 00 00 00 00 00 00 00 00 00",
                        "HID CLOSE",
                        "HID CLOSE",
                    }));
}

TEST_F(ProgramProcess, ASecondStartOnlyBringsTheFirstForwardAndQuitClosesItThroughItsShutdown) {
    auto first = Start("first", {"--demo", "--trace", Trace("first.trace")});
    ASSERT_TRUE(first->WaitUntilShown()) << first->Err();
    const std::vector<std::string> startUp = Lines(test::ReadBytes(Trace("first.trace")));
    ExpectStartUp(startUp);

    auto second = Start("second", {"--demo", "--trace", Trace("second.trace")});
    EXPECT_EQ(second->Wait(30s), 0) << second->Err();
    EXPECT_FALSE(std::filesystem::exists(Trace("second.trace"))) << "the second start traced";
    EXPECT_FALSE(Contains(second->Err(), "FormCreate"));
    EXPECT_FALSE(first->Wait(200ms)) << "the first instance ended";
    EXPECT_EQ(Lines(test::ReadBytes(Trace("first.trace"))), startUp);

    auto quit = Start("quit", {"--quit"});
    EXPECT_EQ(quit->Wait(30s), 0) << quit->Err();
    EXPECT_EQ(first->Wait(30s), 0) << first->Err();
    const std::vector<std::string> all = Lines(test::ReadBytes(Trace("first.trace")));
    ExpectShutdown({all.begin() + static_cast<std::ptrdiff_t>(startUp.size()), all.end()});
}

TEST_F(ProgramProcess, TerminationSignalsCloseThroughTheShutdown) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        std::filesystem::remove(Trace("demo.trace"));
        auto run = Start("demo", {"--demo", "--trace", Trace("demo.trace")});
        ASSERT_TRUE(run->WaitUntilShown()) << run->Err();
        const std::size_t startUp = Lines(test::ReadBytes(Trace("demo.trace"))).size();
        run->Signal(number);
        EXPECT_EQ(run->Wait(30s), 0) << run->Err();
        const std::vector<std::string> all = Lines(test::ReadBytes(Trace("demo.trace")));
        ExpectShutdown({all.begin() + static_cast<std::ptrdiff_t>(startUp), all.end()});
    }
}

}  // namespace
}  // namespace vocatra
