// `vocatra ctl` as a user's script runs it: processes of build/bin/vocatra against a panel
// running on a session bus of the test's own (a dbus-daemon in the test's folder).
#include <signal.h>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>

#include "support/PrivateBus.h"
#include "support/ProgramRun.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;
using test::Contains;
using test::ProgramRun;

struct Answer {
    std::optional<int> Exit;
    std::string Out;
    std::string Err;
};

class ControlClient : public ::testing::Test {
  protected:
    ControlClient() {
        test::UseFreshUserFolders(folder_.path());
        bus_.emplace("DBUS_SESSION_BUS_ADDRESS", daemon_.Address().c_str());
    }

    Answer Ctl(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "ctl");
        ProgramRun run(folder_.path(), "ctl", VOCATRA_PROGRAM, arguments);
        const std::optional<int> exit = run.Wait(30s);
        return {exit, run.Out(), run.Err()};
    }

    // The panel, once it answers on the bus.
    void StartPanel(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--trace", (folder_ / "trace").string()});
        panel_ = std::make_unique<ProgramRun>(folder_.path(), "panel", VOCATRA_PROGRAM, arguments);
        for (auto until = std::chrono::steady_clock::now() + 30s;
             Ctl({"get", "device-state"}).Exit != 0;) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << panel_->Err();
        }
    }

    test::TempFolder folder_;
    test::ScopedEnvironment platform_{"QT_QPA_PLATFORM", "offscreen"};
    test::PrivateBus daemon_{folder_.path()};
    std::optional<test::ScopedEnvironment> bus_;
    std::unique_ptr<ProgramRun> panel_;

    // The file of the profiles marked for headsets, wherever the panel keeps its settings.
    std::filesystem::path HeadsetMarks() const {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(folder_ / "config")) {
            if (entry.path().filename() == "HeadsetProfiles.ini") {
                return entry.path();
            }
        }
        return {};
    }
};

struct CtlCase {
    std::vector<std::string> Arguments;
    int Exit;
    std::string_view Says;  // on standard output when it succeeds, else on standard error
};

TEST_F(ControlClient, AnswersWithItsExitCodes) {
    const Answer alone = Ctl({"status"});
    EXPECT_EQ(alone.Exit, 1);
    EXPECT_TRUE(Contains(alone.Err, "Start it with 'vocatra'")) << alone.Err;

    StartPanel({"--demo"});
    const CtlCase cases[] = {
        {{"set", "preset", "3"}, 0, ""},
        {{"get", "preset"}, 0, "3\n"},
        {{"toggle", "eq-enabled"}, 0, "on\n"},
        {{"set", "environment", "Theater"}, 0, ""},
        {{"set", "band-300hz", "-6"}, 0, ""},
        {{"get", "band-300hz"}, 0, "-6\n"},
        {{"set", "mic-gain", "150"}, 2, "from 0 to 100"},
        {{"set", "preset", "two"}, 2, "preset takes a whole number"},
        {{"set", "device-state", "absent"}, 2, "device-state can only be read"},
        {{"toggle", "preset"}, 2, "preset is not a switch"},
        {{"get", "volume"}, 2, "Unknown key 'volume'"},
        {{"jump"}, 2, "Unknown command 'jump'"},
        {{"profile", "save", (folder_ / "mine.ini").string()}, 0, ""},
        {{"profile", "load", (folder_ / "nowhere.ini").string()}, 2, "nowhere.ini"},
        {{"profile", "load", (folder_ / "mine.ini").string()}, 0, ""},
        {{"profile", "follow"}, 2, "profile takes save, load or follow"},
        {{"profile", "follow", (folder_ / "mine.ini").string()}, 0, ""},
        {{"led", "press"}, 0, ""},
        {{"reset", "speakers"}, 0, ""},
        {{"reset", "microphone"}, 2, "reset takes equalizer or speakers"},
        {{"show", "now"}, 2, "show takes no arguments"},
    };
    for (const CtlCase& c : cases) {
        SCOPED_TRACE(c.Arguments.front() + " " + c.Arguments.back());
        const Answer answer = Ctl(c.Arguments);
        EXPECT_EQ(answer.Exit, c.Exit) << answer.Err;
        EXPECT_TRUE(Contains(c.Exit == 0 ? answer.Out : answer.Err, c.Says)) << answer.Err;
    }
    // The room went to the driver extension as the window's button sends it.
    const std::string trace = test::ReadBytes(folder_ / "trace");
    EXPECT_TRUE(Contains(trace, "EXT IOCTL 0x08232008 IN 01 00 00 00 STATUS 0")) << trace;

    const Answer json = Ctl({"--json", "status"});
    ASSERT_EQ(json.Exit, 0) << json.Err;
    QJsonParseError error;
    const QJsonObject status =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.Out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.Out;
    EXPECT_EQ(status.value("device-state").toString(), "active");
    EXPECT_EQ(status.value("chip-name").toString(), "d5f2:9001");
    EXPECT_EQ(status.value("preset").toInt(), 3);
    EXPECT_EQ(status.value("eq-enabled").toBool(), true);
    EXPECT_EQ(status.value("environment").toString(), "Theater");
    EXPECT_EQ(status.value("band-300hz").toDouble(), -6.0);
    EXPECT_EQ(status.size(), 23);
    EXPECT_TRUE(Contains(test::ReadBytes(folder_ / "mine.ini"), "[")) << "mine.ini";

    // The demo's chip has no serial: it is marked by its vendor and product.
    const std::filesystem::path marks = HeadsetMarks();
    EXPECT_TRUE(Contains(test::ReadBytes(marks), "D5F2:9001=" + (folder_ / "mine.ini").string()))
        << marks;
    EXPECT_EQ(Ctl({"profile", "unfollow"}).Exit, 0);
    EXPECT_FALSE(Contains(test::ReadBytes(marks), "mine.ini")) << marks;

    EXPECT_EQ(Ctl({"reset", "equalizer"}).Exit, 0);
    EXPECT_EQ(Ctl({"get", "band-300hz"}).Out, "0\n");
    EXPECT_EQ(Ctl({"quit"}).Exit, 0);
    EXPECT_EQ(panel_->Wait(30s), 0) << panel_->Err();
}

// watch prints each change as it comes, and ends with the panel.
TEST_F(ControlClient, WatchPrintsChangesUntilThePanelEnds) {
    StartPanel({"--demo"});
    ProgramRun watch(folder_.path(), "watch", VOCATRA_PROGRAM, {"ctl", "watch"});
    // Once the watch is listening, a change reaches it; earlier ones may be missed.
    for (auto until = std::chrono::steady_clock::now() + 30s;
         !Contains(watch.Out(), "mic-gain: 40");) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << watch.Out();
        ASSERT_EQ(Ctl({"set", "mic-gain", "40"}).Exit, 0);
        ASSERT_EQ(Ctl({"set", "mic-gain", "60"}).Exit, 0);
    }
    EXPECT_FALSE(Contains(watch.Out(), "preset:")) << watch.Out();
    ASSERT_EQ(Ctl({"set", "environment", "Bathroom"}).Exit, 0);
    panel_->Signal(SIGTERM);
    EXPECT_EQ(panel_->Wait(30s), 0);
    EXPECT_EQ(watch.Wait(30s), 0);
    EXPECT_TRUE(Contains(watch.Out(), "environment: Bathroom\nenvironment-index: 3\n"))
        << watch.Out();
}

// Without a headset a change is refused with the window's message and its own exit code.
TEST_F(ControlClient, SaysWhenTheHeadsetIsAbsent) {
    StartPanel({});
    const Answer answer = Ctl({"set", "mic-mute", "on"});
    EXPECT_EQ(answer.Exit, 3);
    EXPECT_TRUE(Contains(answer.Err, "headset")) << answer.Err;
    EXPECT_EQ(Ctl({"profile", "follow", (folder_ / "mine.ini").string()}).Exit, 3);
    EXPECT_EQ(Ctl({"get", "device-state"}).Out, "absent\n");
}

}  // namespace
}  // namespace vocatra
