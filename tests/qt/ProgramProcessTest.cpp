// The program as a user runs it: real processes of build/bin/vocatra on Qt's offscreen
// platform, each test with its own runtime, home and configuration folders.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "support/FilePermissions.h"
#include "support/ProgramRun.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;
using test::Contains;
using test::Lines;
using test::ProgramRun;

class ProgramProcess : public ::testing::Test {
  protected:
    ProgramProcess() {
        test::UseFreshUserFolders(folder_.path());
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    // With the diagnostic lines on standard error, where the window's "FirstPaint" shows.
    std::unique_ptr<ProgramRun> Start(const std::string& name, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "--verbose");
        return std::make_unique<ProgramRun>(folder_.path(), name, VOCATRA_PROGRAM, arguments);
    }
    std::filesystem::path Trace(const std::string& name) const { return folder_ / name; }
    // The demo's settings, apart from those of the chip in the folder around it.
    std::filesystem::path DemoFolder() const { return folder_ / "config" / "Vocatra" / "Demo"; }

    test::TempFolder folder_;
};

// The sound server (and its client library) is first asked once the window has shown.
TEST_F(ProgramProcess, TheFirstFrameComesBeforeTheSoundServer) {
    auto run = Start("sound", {"--demo"});
    ASSERT_TRUE(run->WaitForError("SoundServerLoopStarts")) << run->Err();
    const std::string err = run->Err();
    EXPECT_LT(err.find("FirstPaint"), err.find("SoundServerLoopStarts")) << err;
    run->Signal(SIGTERM);
    EXPECT_EQ(run->Wait(30s), 0);
}

struct OptionCase {
    std::vector<std::string> Arguments;
    int Exit;
    std::string_view Says;  // on standard output when it succeeds, else on standard error
};

TEST_F(ProgramProcess, AnswersItsOptionsAndRefusesUnknownOnes) {
    const OptionCase cases[] = {
        {{"--help"}, 0, "--trace FILE"},
        {{"--help"}, 0, "--page N             the page --screenshot renders (1 to 4"},
        {{"--version"}, 0, "vocatra " VOCATRA_VERSION},
        {{"--bogus"}, 1, "Unknown option '--bogus'"},
        {{"--quit"}, 1, "No running Vocatra answered."},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.Arguments.front());
        ProgramRun run(folder_.path(), "options", VOCATRA_PROGRAM, c.Arguments);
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
// speaker field reset and switched off, the closing report, then the command's handle and the
// one held since start-up closed.
void ExpectShutdown(const std::vector<std::string>& lines) {
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines.front(), "HID OPEN d5f2:9001 virtual:hidraw0");
    std::vector<std::string> tail(lines.end() - 8, lines.end());
    const std::string field = "EXT IOCTL 0x00223140 IN 00 00 00 00 00 00 00 00 ";
    EXPECT_TRUE(tail[4].starts_with(field)) << tail[4];
    tail[4] = field;
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "EXT IOCTL 0x08232008 IN 00 00 00 00 STATUS 0 OUT -",
                        "EXT OPEN Class#VocatraExtension&D5F2&9001 OK",
                        "EXT IOCTL 0x08232000 IN 01 00 00 00 STATUS 0 OUT -",
                        "EXT OPEN Class#VocatraExtension&D5F2&9001 OK",
                        field,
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

TEST_F(ProgramProcess, TheLastSettingsComeBackAtTheNextStart) {
    auto first = Start("first", {"--demo"});
    ASSERT_TRUE(first->WaitUntilShown()) << first->Err();
    first->Signal(SIGTERM);
    ASSERT_EQ(first->Wait(30s), 0) << first->Err();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "config" / "Vocatra" / "LastProfile.ini"))
        << "the demo wrote the chip's last settings";
    const std::filesystem::path last = DemoFolder() / "LastProfile.ini";
    std::string profile = test::ReadBytes(last);
    const std::size_t s1 = profile.find("S1=0x400,");
    ASSERT_NE(s1, std::string::npos) << profile;
    profile.replace(s1, 9, "S1=0x9FF,");  // the 60 Hz band of preset 1 raised to the top
    test::WriteBytes(last, profile);

    auto second = Start("second", {"--demo", "--trace", Trace("second.trace")});
    ASSERT_TRUE(second->WaitUntilShown()) << second->Err();
    const std::string trace = test::ReadBytes(Trace("second.trace"));
    // The band's low byte goes to register 0x120: its address, then the value 0xff.
    EXPECT_TRUE(Contains(trace, "HID OUT 00 60 20 01 10 00 00 00 00\nHID OUT 00 60 ff 01 20"))
        << trace;
}

TEST_F(ProgramProcess, AnExitKilledAtAnyMomentLeavesTheOldOrTheNewLastProfile) {
    const std::filesystem::path last = DemoFolder() / "LastProfile.ini";
    std::mt19937 random(11);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        auto run = Start("run", {"--demo"});
        ASSERT_TRUE(run->WaitUntilShown()) << run->Err();
        run->Signal(SIGTERM);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        run->Signal(SIGKILL);
        run->Wait(30s);
        if (!std::filesystem::exists(last)) {
            continue;  // killed before the first save
        }
        const std::string profile = test::ReadBytes(last);
        EXPECT_TRUE(profile.starts_with("[EQ]\nS1=")) << profile;
        EXPECT_TRUE(Contains(profile, "\n[LED]\nLEDON=1\n")) << "cut short: " << profile;
    }
    // A killed write may leave its temporary file; the next one clears it away.
    auto clean = Start("clean", {"--demo"});
    ASSERT_TRUE(clean->WaitUntilShown()) << clean->Err();
    clean->Signal(SIGTERM);
    EXPECT_EQ(clean->Wait(30s), 0);
    for (const auto& entry : std::filesystem::directory_iterator(last.parent_path())) {
        EXPECT_FALSE(Contains(entry.path().filename().string(), "LastProfile.ini.tmp"))
            << "a temporary file left: " << entry.path();
    }
}

// A start-up error box waits for the user; a logout's SIGHUP or a SIGTERM still ends the
// program at once.
TEST_F(ProgramProcess, ATerminationRequestEndsAStartUpThatShowsItsErrorBox) {
    const std::filesystem::path shipped = std::filesystem::path(VOCATRA_PROGRAM).parent_path();
    const std::filesystem::path own = folder_ / "own";
    std::filesystem::create_directories(own);
    for (const char* item : {"vocatra", "AudioConfig.cfg", "Skin", "Language", "Vocatra.png"}) {
        std::filesystem::copy(shipped / item, own / item, std::filesystem::copy_options::recursive);
    }
    std::string config = test::ReadBytes(own / "AudioConfig.cfg");
    config.replace(config.find("RegionCut=1"), 11, "RegionCut=x");
    test::WriteBytes(own / "AudioConfig.cfg", config);
    for (const int number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        ProgramRun run(folder_.path(), "broken", (own / "vocatra").string(), {"--demo"});
        ASSERT_TRUE(run.WaitForError("'x' is not a valid integer value")) << run.Err();
        run.Signal(number);
        EXPECT_EQ(run.Wait(10s), 128 + number);
    }
}

TEST_F(ProgramProcess, WithoutItsFilesItSaysSoRatherThanWhatFailsNext) {
    // The program alone, away from its files: nothing beside it, nothing in ../share/vocatra.
    const std::filesystem::path lone = folder_ / "lone" / "vocatra";
    std::filesystem::create_directories(lone.parent_path());
    std::filesystem::copy_file(VOCATRA_PROGRAM, lone);
    ProgramRun run(folder_.path(), "lone", lone.string(), {"--screenshot", Trace("x.png")});
    EXPECT_EQ(run.Wait(30s), 1);
    EXPECT_TRUE(Contains(run.Err(), "Vocatra's files were not found in")) << run.Err();
    EXPECT_TRUE(Contains(run.Err(), "AudioConfig.cfg")) << run.Err();
}

TEST_F(ProgramProcess, DiagnosticsAreSilentUnlessAskedFor) {
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        const char* Rules;
        bool Shown;
    } cases[] = {
        {"by default", {}, nullptr, false},
        {"--verbose", {"--verbose"}, nullptr, true},
        {"QT_LOGGING_RULES", {}, "vocatra.diagnostics.debug=true", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::ScopedEnvironment rules("QT_LOGGING_RULES", c.Rules);
        std::vector<std::string> arguments = c.Arguments;
        arguments.insert(arguments.end(), {"--screenshot", Trace("page.png").string(), "-BOOT"});
        ProgramRun run(folder_.path(), "quiet", VOCATRA_PROGRAM, arguments);
        EXPECT_EQ(run.Wait(30s), 0) << run.Err();
        if (c.Shown) {
            EXPECT_TRUE(Contains(run.Err(), "SourceAppFileName = ")) << run.Err();
            EXPECT_TRUE(Contains(run.Err(), "Ignored the argument '-BOOT'")) << run.Err();
        } else {
            EXPECT_EQ(run.Err(), "");
        }
    }
}

// A trace file that cannot be opened ends the start with the reason; one that cannot be
// written to (a full disk) is said once, and the program goes on.
TEST_F(ProgramProcess, ATraceFileThatCannotBeWrittenIsSaidOnStandardErrorWithTheReason) {
    const std::string missing = (folder_ / "missing" / "t.trace").string();
    {
        ProgramRun unopened(folder_.path(), "trace", VOCATRA_PROGRAM,
                            {"--demo", "--trace", missing});
        EXPECT_TRUE(unopened.WaitForError("Cannot open the trace file '" + missing +
                                          "': No such file or directory."))
            << unopened.Err();
        unopened.Signal(SIGTERM);  // its box waits for the user
        unopened.Wait(30s);
    }

    auto full = Start("full", {"--demo", "--trace", "/dev/full"});
    ASSERT_TRUE(full->WaitUntilShown()) << full->Err();
    full->Signal(SIGTERM);
    EXPECT_EQ(full->Wait(30s), 0) << full->Err();
    EXPECT_EQ(test::Occurrences(full->Err(),
                                "Vocatra could not write the trace file '/dev/full': "
                                "No space left on device. The trace ends there.\n"),
              1u)
        << full->Err();
}

// A damaged last profile is said with its key and file in the start-up box, and on standard
// error without --verbose, where a session keeps it when the box is missed.
TEST_F(ProgramProcess, ABrokenLastProfileIsSaidOnStandardErrorWithItsKey) {
    // The demo keeps its settings in a folder of its own.
    const std::filesystem::path last = folder_ / "config" / "Vocatra" / "Demo" / "LastProfile.ini";
    std::filesystem::create_directories(last.parent_path());
    test::WriteBytes(last, "[EQ]\nS1=0x400,0x4G0,0x400,0x400,0x400,0\n");
    ProgramRun run(folder_.path(), "broken", VOCATRA_PROGRAM, {"--demo"});
    const std::string said =
        "Vocatra could not read all of its last settings and started with the rest: '0x4G0' is "
        "not a valid integer value (key \"S1\" of section [EQ] in '" +
        last.string() + "')\n";
    ASSERT_TRUE(run.WaitForError(said)) << run.Err();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(30s), 0) << run.Err();
    EXPECT_EQ(test::Occurrences(run.Err(), said), 1u) << run.Err();
}

// With the configuration folder closed to writing, the exit still ends well and says, where a
// session keeps it, what it could not save and why; the files there stay as they were.
TEST_F(ProgramProcess, AnExitThatCannotSaveSaysWhichFilesAndWhy) {
    auto first = Start("first", {"--demo"});
    ASSERT_TRUE(first->WaitUntilShown()) << first->Err();
    first->Signal(SIGTERM);
    ASSERT_EQ(first->Wait(30s), 0) << first->Err();
    const std::filesystem::path profiles = folder_ / "config" / "Vocatra" / "Demo";
    const std::string last = test::ReadBytes(profiles / "LastProfile.ini");

    ::chmod(profiles.c_str(), 0555);
    std::vector<std::string> command =
        test::ObeyingFilePermissions({VOCATRA_PROGRAM, "--verbose", "--demo"});
    const std::string program = command.front();
    command.erase(command.begin());
    ProgramRun locked(folder_.path(), "locked", program, command);
    ASSERT_TRUE(locked.WaitUntilShown()) << locked.Err();
    locked.Signal(SIGTERM);
    EXPECT_EQ(locked.Wait(30s), 0) << locked.Err();
    ::chmod(profiles.c_str(), 0755);
    for (const char* file : {"LastProfile.ini", "AudioConfig.cfg"}) {
        EXPECT_EQ(test::Occurrences(locked.Err(), "Vocatra could not save '" +
                                                      (profiles / file).string() +
                                                      "': Permission denied.\n"),
                  1u)
            << locked.Err();
    }
    EXPECT_EQ(test::ReadBytes(profiles / "LastProfile.ini"), last);
}

TEST_F(ProgramProcess, WithoutADisplayItSaysSoAndEnds) {
    const test::ScopedEnvironment x11("DISPLAY", nullptr);
    const test::ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    const struct {
        const char* Name;
        const char* Platform;
        const char* Display;
    } cases[] = {
        {"no display named", nullptr, nullptr},
        {"a display that does not answer", "xcb", ":93"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::ScopedEnvironment platform("QT_QPA_PLATFORM", c.Platform);
        const test::ScopedEnvironment display("DISPLAY", c.Display);
        ProgramRun run(folder_.path(), "headless", VOCATRA_PROGRAM, {"--demo"});
        EXPECT_EQ(run.Wait(30s), 1) << run.Err();
        EXPECT_TRUE(Contains(run.Err(),
                             "Vocatra needs a graphical session (no display found); use "
                             "--screenshot to render pages without one"))
            << run.Err();
    }
}

TEST_F(ProgramProcess, TheWindowComesBackWhereItStoodKeptOnTheScreen) {
    // Qt's offscreen screen is 800 x 600, narrower than the 819 x 513 window.
    const std::filesystem::path choice = DemoFolder() / "AudioConfig.cfg";
    std::filesystem::create_directories(choice.parent_path());
    test::WriteBytes(choice, "[Window]\nLeft=300\nTop=40\n");
    auto run = Start("placed", {"--demo"});
    ASSERT_TRUE(run->WaitUntilShown()) << run->Err();
    run->Signal(SIGTERM);
    ASSERT_EQ(run->Wait(30s), 0) << run->Err();
    EXPECT_TRUE(Contains(test::ReadBytes(choice), "[Window]\nLeft=0\nTop=40\n"))
        << test::ReadBytes(choice);
}

// The first-frame line of a run's diagnostics.
std::string FirstPaintLine(const std::string& err) {
    for (const std::string& line : Lines(err)) {
        if (Contains(line, "FirstPaint")) {
            return line;
        }
    }
    return {};
}

// A start whose captions were measured and drawn before shows its first frame without loading
// the font configuration or a font; the first start does load them, which the line would show.
TEST_F(ProgramProcess, ASecondStartShowsItsFirstFrameWithoutLoadingAFont) {
    const std::filesystem::path captions = folder_ / "cache" / "Vocatra" / "pictures" / "captions";
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "second start" : "first start");
        auto run = Start(second ? "second" : "first", {"--demo"});
        ASSERT_TRUE(run->WaitUntilShown()) << run->Err();
        const std::string line = FirstPaintLine(run->Err());
        EXPECT_EQ(Contains(line, " fonts_mapped=0"), second) << line;
        for (int tries = 0; tries < 600 && !std::filesystem::exists(captions); ++tries) {
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(std::filesystem::exists(captions));
        run->Signal(SIGTERM);
        ASSERT_EQ(run->Wait(30s), 0) << run->Err();
    }
}

}  // namespace
}  // namespace vocatra
