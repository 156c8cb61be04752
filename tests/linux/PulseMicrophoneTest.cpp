// The chip's microphone on a PulseAudio daemon of the test's own: null sinks, and recording
// devices of the chip made by remapping a null sink's monitor with the chip's IDs as their
// device properties, fed with known sound by pacat.

#include "platform/linux/PulseMicrophone.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "features/CaptureLevel.h"
#include "support/ProgramRun.h"
#include "support/PulseDaemon.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;
using test::Contains;
using test::WaitUntil;

// The chip's IDs. Sources are matched against them through the device.vendor.id and
// device.product.id properties, which the tests write in several spellings.
constexpr UsbIds kChip{0xD5F2, 0x9001};

// Every reply that comes within 10 s, until `count` have come.
std::vector<MicReply> Replies(MicEndpoint& endpoint, std::size_t count) {
    std::vector<MicReply> replies;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (replies.size() < count && std::chrono::steady_clock::now() < until) {
        pollfd wake{endpoint.Wakeup().Descriptor(), POLLIN, 0};
        ::poll(&wake, 1, 100);
        for (const MicReply& reply : endpoint.TakeReplies()) {
            replies.push_back(reply);
        }
    }
    return replies;
}

// Whether `expected` comes within 10 s, whatever comes before it.
bool Tells(MicEndpoint& endpoint, const MicReply& expected) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        for (const MicReply& reply : Replies(endpoint, 1)) {
            if (reply.Operation == expected.Operation && reply.Status == expected.Status &&
                reply.Value == expected.Value) {
                return true;
            }
        }
    }
    return false;
}

// Only the first reply is returned, and any others taken in the same batch are dropped. No reply
// within 10 s becomes TimedOut with value -1.
MicReply Ask(MicEndpoint& endpoint, MicOperation operation, std::int32_t value = 0,
             UsbIds chip = kChip) {
    endpoint.Send({operation, chip, value});
    const std::vector<MicReply> replies = Replies(endpoint, 1);
    return replies.empty() ? MicReply{operation, MicStatus::TimedOut, -1} : replies.front();
}

// Each test gets its own folder and daemon. The daemon is built with the folder's path and
// destroyed before the folder, and mic_ is destroyed first.
class PulseMicrophoneTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(daemon_.Ready()) << daemon_.Problem(); }

    // A recording device on the null sink's monitor with these device properties.
    void AddSource(const std::string& name, const std::string& vendor, const std::string& product,
                   const std::string& more = "") {
        // The extra properties in `more` go inside the same quoted property list. The call then
        // waits until the source is listed, so each test can ask about it at once.
        daemon_.Pactl({"load-module", "module-remap-source", "source_name=" + name,
                       "master=null.monitor",
                       "source_properties='device.vendor.id=" + vendor +
                           " device.product.id=" + product + " " + more + "'"});
        ASSERT_TRUE(WaitUntil([&] {
            return Contains(daemon_.Pactl({"list", "short", "sources"}), name);
        }));
    }

    // The block runs from the source's "Name:" line to the next "Source #" header. For the last
    // source that header is not found, and substr takes the rest of the output.
    std::string SourceBlock(const std::string& name) {
        const std::string all = daemon_.Pactl({"list", "sources"});
        const std::size_t at = all.find("Name: " + name + "\n");
        if (at == std::string::npos) {
            return {};
        }
        return all.substr(at, all.find("Source #", at) - at);
    }

    std::string Recordings() { return daemon_.Pactl({"list", "source-outputs"}); }

    // The sources the program's recordings take from (the remapping's own are not its).
    std::vector<std::string> RecordedSources() {
        std::map<std::string, std::string> names;  // by index
        // Short listings are tab-separated. The first column of a source is its index and the
        // second its name.
        for (const std::string& line : test::Lines(daemon_.Pactl({"list", "short", "sources"}))) {
            const std::size_t tab = line.find('\t');
            names[line.substr(0, tab)] = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        }
        std::vector<std::string> sources;
        for (const std::string& line :
             test::Lines(daemon_.Pactl({"list", "short", "source-outputs"}))) {
            // protocol-native marks outputs of client connections. The matched output's second
            // column is the index of its source, which the map turns into a name.
            if (Contains(line, "protocol-native")) {
                const std::size_t tab = line.find('\t');
                sources.push_back(names[line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1)]);
            }
        }
        return sources;
    }

    // The module-loopback lines of the short module list, one per line; empty when there is none.
    std::string Loopbacks() {
        std::string found;
        for (const std::string& line : test::Lines(daemon_.Pactl({"list", "short", "modules"}))) {
            if (Contains(line, "module-loopback")) {
                found += line + "\n";
            }
        }
        return found;
    }

    test::TempFolder folder_;
    test::PulseDaemon daemon_{folder_.path()};
    std::unique_ptr<PulseMicrophone> mic_ = std::make_unique<PulseMicrophone>();
};

TEST_F(PulseMicrophoneTest, FindsTheChipsSourceInEitherSpellingAndTakesTheLastOfTwo) {
    AddSource("othermic", "046d", "9001");
    // A source with another vendor is not the chip's: requests give NoEndpoint, and HasSourceOf
    // stays false for 2 s.
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadGain).Status, MicStatus::NoEndpoint);
    EXPECT_FALSE(mic_->HasSourceOf(kChip, 2s));

    const struct {
        const char* name;
        const char* vendor;
        const char* product;
        const char* volume;
        std::int32_t percent;
    } sources[] = {
        {"pulsemic", "d5f2", "9001", "40%", 40},
        {"pipewiremic", "0xd5f2", "0x9001", "60%", 60},
        {"uppermic", "0XD5F2", "0X9001", "20%", 20},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        AddSource(source.name, source.vendor, source.product);
        // Each source gets its own volume, so the gain read back shows which source was used.
        daemon_.Pactl({"set-source-volume", source.name, source.volume});
        const MicReply reply = Ask(mic_->Endpoint, MicOperation::ReadGain);
        EXPECT_EQ(reply.Status, MicStatus::Done);
        EXPECT_EQ(reply.Value, source.percent);  // the newest source of the chip is the last
    }
    EXPECT_TRUE(mic_->HasSourceOf(kChip, 2s));
}

TEST_F(PulseMicrophoneTest, GainAndMuteRoundTrips) {
    AddSource("chipmic", "d5f2", "9001");
    // Includes the ends 0 and 100 and the near-ends 1 and 99; each must read back exactly as
    // written.
    for (const std::int32_t percent : {0, 1, 33, 50, 75, 99, 100}) {
        SCOPED_TRACE(percent);
        EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::WriteGain, percent).Status, MicStatus::Done);
        const MicReply read = Ask(mic_->Endpoint, MicOperation::ReadGain);
        EXPECT_EQ(read.Status, MicStatus::Done);
        EXPECT_EQ(read.Value, percent);
    }
    EXPECT_TRUE(Contains(SourceBlock("chipmic"), "100%"));
    daemon_.Pactl({"set-source-volume", "chipmic", "150%"});  // beyond what the slider shows
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadGain).Value, 100);

    for (const std::int32_t mute : {1, 0, 1}) {
        EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::WriteMute, mute).Status, MicStatus::Done);
        EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadMute).Value, mute);
    }
    EXPECT_TRUE(Contains(SourceBlock("chipmic"), "Mute: yes"));
}

// The remapped source has no gain control ports and, unlike the next test, no alsa.card property,
// so both boost operations give NoControl.
TEST_F(PulseMicrophoneTest, ASourceWithoutGainControlHasNoBoost) {
    AddSource("chipmic", "d5f2", "9001");
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadBoost).Status, MicStatus::NoControl);
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::WriteBoost, 1).Status, MicStatus::NoControl);
}

// While the chip is watched, each outside change gives exactly one unasked reply, in the form of
// the read that would show it. After a kill and restart the watch picks up the new server, and
// Tells lets other replies come first.
TEST_F(PulseMicrophoneTest, WhileWatchedWhatOthersChangeComesUnasked) {
    AddSource("chipmic", "d5f2", "9001");
    daemon_.Pactl({"set-source-volume", "chipmic", "40%"});
    mic_->Endpoint.Watch(kChip, true);
    // Requests run in turn: once this is answered, the watch has begun.
    ASSERT_EQ(Ask(mic_->Endpoint, MicOperation::ReadGain).Value, 40);

    const struct {
        std::vector<std::string> pactl;
        MicReply told;
    } changes[] = {
        {{"set-source-volume", "chipmic", "70%"}, {MicOperation::ReadGain, MicStatus::Done, 70}},
        {{"set-source-mute", "chipmic", "1"}, {MicOperation::ReadMute, MicStatus::Done, 1}},
        {{"set-source-mute", "chipmic", "0"}, {MicOperation::ReadMute, MicStatus::Done, 0}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.pactl[0] + " " + change.pactl[2]);
        daemon_.Pactl(change.pactl);
        const std::vector<MicReply> told = Replies(mic_->Endpoint, 1);
        ASSERT_EQ(told.size(), 1u);  // what did not change is not told
        EXPECT_EQ(told[0].Operation, change.told.Operation);
        EXPECT_EQ(told[0].Status, change.told.Status);
        EXPECT_EQ(told[0].Value, change.told.Value);
    }

    // The server starts anew (an update, a crash): the watch follows the new one.
    daemon_.Signal(SIGKILL);
    ASSERT_TRUE(daemon_.Restart()) << daemon_.Problem();
    AddSource("chipmic", "d5f2", "9001");
    daemon_.Pactl({"set-source-volume", "chipmic", "25%"});
    EXPECT_TRUE(Tells(mic_->Endpoint, {MicOperation::ReadGain, MicStatus::Done, 25}));

    mic_->Endpoint.Watch(kChip, false);
    daemon_.Pactl({"set-source-mute", "chipmic", "1"});
    // With the watch off, the mute change sends nothing, so the first reply is the answer to this
    // ReadGain.
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadGain).Operation, MicOperation::ReadGain);
}

// Every card's control device is the test's control plugin, which keeps the value of its "Auto
// Gain Control" in a file.
TEST_F(PulseMicrophoneTest, WithoutGainControlPortsBoostIsTheCardsAlsaControl) {
    // The config routes every card's hw control to the test plugin, which keeps its value in the
    // state file. ALSA_CONFIG_PATH points this process at the config, and alsa.card=3 gives the
    // source a card, so every boost write shows in the file as "1" or "0".
    const std::filesystem::path state = folder_ / "agc-state";
    test::WriteBytes(state, "0");
    test::WriteBytes(folder_ / "asound.conf",
                     "ctl.hw {\n @args [ CARD ]\n @args.CARD { type string }\n type vocatra_agc\n"
                     " state \"" +
                         state.string() +
                         "\"\n}\n"
                         "ctl_type.vocatra_agc { lib \"" VOCATRA_AGC_PLUGIN "\" }\n");
    ::setenv("ALSA_CONFIG_PATH", (folder_ / "asound.conf").c_str(), 1);
    AddSource("chipmic", "d5f2", "9001", "alsa.card=3");

    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadBoost).Value, 0);
    for (const std::int32_t on : {1, 0, 1}) {
        EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::WriteBoost, on).Status, MicStatus::Done);
        EXPECT_EQ(test::ReadBytes(state), on ? "1" : "0");
        const MicReply read = Ask(mic_->Endpoint, MicOperation::ReadBoost);
        EXPECT_EQ(read.Status, MicStatus::Done);
        EXPECT_EQ(read.Value, on);
    }
    ::unsetenv("ALSA_CONFIG_PATH");
}

// The level of what the meter recorded while `sound` (unsigned 8-bit at 8000 Hz, looped)
// played into the null sink; none played when empty.
class PulseCaptureTest : public PulseMicrophoneTest {
  protected:
    // Collects blocks until at least `blocks` have come or WaitUntil gives up. It can return
    // fewer, so callers check the size.
    std::vector<std::string> Record(std::size_t blocks) {
        std::vector<std::string> recorded;
        WaitUntil([&] {
            for (std::string& block : mic_->Capture.TakeBlocks()) {
                recorded.push_back(std::move(block));
            }
            return recorded.size() >= blocks;
        });
        return recorded;
    }

    std::unique_ptr<test::ProgramRun> Play(const std::string& sound) {
        std::string seconds;
        // Repeats the pattern until it reaches 8000 * 30 bytes, that is 30 s of one-byte samples
        // at 8000 Hz. An 80-byte pattern fills it in exactly 3000 repetitions.
        while (seconds.size() < 8000 * 30) {
            seconds += sound;
        }
        test::WriteBytes(folder_ / "sound.raw", seconds);
        return std::make_unique<test::ProgramRun>(
            folder_.path(), "pacat", "/usr/bin/pacat",
            std::vector<std::string>{"--playback", "--raw", "--format=u8", "--rate=8000",
                                     "--channels=1", "--device=null",
                                     (folder_ / "sound.raw").string()});
    }
};

// Silence must come as blocks of kBlockBytes each, with level 0. The stream carries the expected
// properties and records only from the chip's source. After Close the stream goes away and no
// blocks are left.
TEST_F(PulseCaptureTest, RecordsTheChipsSourceInBlocksAsANamedStream) {
    AddSource("chipmic", "d5f2", "9001");
    mic_->Capture.Open(kChip);
    const std::vector<std::string> silence = Record(10);
    ASSERT_GE(silence.size(), 10u);
    for (const std::string& block : silence) {
        ASSERT_EQ(block.size(), CaptureSource::kBlockBytes);
        EXPECT_EQ(CaptureLevel(block, 200), 0u);
    }
    const std::string recording = Recordings();
    EXPECT_TRUE(Contains(recording, "Sample Specification: u8 1ch 8000Hz")) << recording;
    EXPECT_TRUE(Contains(recording, "media.name = \"Microphone level\""));
    EXPECT_TRUE(Contains(recording, "media.role = \"production\""));
    EXPECT_TRUE(Contains(recording, "application.name = \"Vocatra\""));
    EXPECT_TRUE(Contains(recording, "application.icon_name = \"vocatra\""));
    EXPECT_EQ(RecordedSources(), std::vector<std::string>{"chipmic"});

    mic_->Capture.Close();
    EXPECT_TRUE(WaitUntil([&] { return RecordedSources().empty(); }));
    EXPECT_TRUE(mic_->Capture.TakeBlocks().empty());
}

TEST_F(PulseCaptureTest, TheLevelOfAKnownSignal) {
    AddSource("chipmic", "d5f2", "9001");
    // A 100 Hz square wave 64 steps either side of silence.
    const auto player = Play(std::string(40, '\xc0') + std::string(40, '\x40'));
    mic_->Capture.Open(kChip);
    const std::vector<std::string> blocks = Record(40);
    ASSERT_GE(blocks.size(), 40u);
    // The mean distance from silence: a length of 64 makes the level the mean itself. The
    // server's resampling rounds the edges; the second half is well into the sound.
    const std::uint32_t mean = CaptureLevel(blocks.back(), 64);
    EXPECT_GE(mean, 50u);
    EXPECT_LE(mean, 66u);
    EXPECT_EQ(LevelBarWidth(CaptureLevel(blocks.back(), 200), 200, 0), 198);
}

// No source carries the chip's IDs, so the capture must fall back to the server's default source,
// here othermic.
TEST_F(PulseCaptureTest, WithoutTheChipTheDefaultSourceIsRecorded) {
    AddSource("othermic", "046d", "0825");
    daemon_.Pactl({"set-default-source", "othermic"});
    mic_->Capture.Open(kChip);
    ASSERT_GE(Record(2).size(), 2u);
    EXPECT_EQ(RecordedSources(), std::vector<std::string>{"othermic"});
}

// Both chip spellings get a loopback each, and othermic gets none. Turning listening on again adds
// nothing, and turning it off unloads both. Destroying PulseMicrophone unloads them at once, which
// is checked without waiting.
TEST_F(PulseMicrophoneTest, ListeningLoadsAMarkedLoopbackPerChipSourceAndUnloadsIt) {
    AddSource("chipmic", "d5f2", "9001");
    AddSource("chipmic2", "0xd5f2", "0x9001");
    AddSource("othermic", "046d", "0825");
    mic_->Listen.SetListening(kChip, true);
    ASSERT_TRUE(WaitUntil([&] { return test::Lines(Loopbacks()).size() == 2; })) << Loopbacks();
    EXPECT_TRUE(Contains(Loopbacks(), "source=\"chipmic\" source_dont_move=true"));
    EXPECT_TRUE(Contains(Loopbacks(), "source=\"chipmic2\""));
    EXPECT_TRUE(Contains(Loopbacks(), "vocatra.listen=1"));
    mic_->Listen.SetListening(kChip, true);  // on again: still one each
    mic_->Listen.SetListening(kChip, false);
    EXPECT_TRUE(WaitUntil([&] { return Loopbacks().empty(); })) << Loopbacks();

    mic_->Listen.SetListening(kChip, true);
    ASSERT_TRUE(WaitUntil([&] { return test::Lines(Loopbacks()).size() == 2; }));
    mic_.reset();  // the run ends
    EXPECT_TRUE(Loopbacks().empty()) << Loopbacks();
}

// One loopback carries the vocatra.listen mark and one does not. RemoveLeftovers must unload only
// the marked one.
TEST_F(PulseMicrophoneTest, LoopbacksACrashLeftAreUnloadedOnceTheNextRunAsks) {
    AddSource("chipmic", "d5f2", "9001");
    daemon_.Pactl({"load-module", "module-loopback", "source=\"chipmic\"",
                   "sink_input_properties='vocatra.listen=1'"});
    daemon_.Pactl({"load-module", "module-loopback", "source=chipmic"});  // someone else's
    ASSERT_EQ(test::Lines(Loopbacks()).size(), 2u);
    mic_ = std::make_unique<PulseMicrophone>();
    mic_->Listen.RemoveLeftovers();
    EXPECT_TRUE(WaitUntil([&] { return test::Lines(Loopbacks()).size() == 1; }));
    EXPECT_FALSE(Contains(Loopbacks(), "vocatra.listen"));
}

// A stopped server must time out within kRequestTime plus 1 s. A killed server must be reported
// Unreachable in under 1 s. After a restart, with the source added again, requests succeed again.
TEST_F(PulseMicrophoneTest, AServerThatGoesAwayHangsOrComesBackIsAnsweredInTime) {
    AddSource("chipmic", "d5f2", "9001");
    ASSERT_EQ(Ask(mic_->Endpoint, MicOperation::ReadGain).Status, MicStatus::Done);

    daemon_.Signal(SIGSTOP);
    auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::WriteGain, 30).Status, MicStatus::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, PulseSoundServer::kRequestTime + 1s);

    daemon_.Signal(SIGKILL);
    daemon_.Stop();
    sent = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadGain).Status, MicStatus::Unreachable);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);

    ASSERT_TRUE(daemon_.Restart()) << daemon_.Problem();
    AddSource("chipmic", "d5f2", "9001");
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::WriteGain, 30).Status, MicStatus::Done);
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadGain).Value, 30);
}

TEST_F(PulseCaptureTest, TheRecordingComesBackWithTheServer) {
    AddSource("chipmic", "d5f2", "9001");
    mic_->Capture.Open(kChip);
    ASSERT_GE(Record(2).size(), 2u);
    daemon_.Signal(SIGKILL);
    ASSERT_TRUE(daemon_.Restart()) << daemon_.Problem();
    // Drops the blocks taken before the kill, so the following count rests on recording from the
    // restarted server.
    mic_->Capture.TakeBlocks();
    EXPECT_GE(Record(2).size(), 2u);
}

}  // namespace
}  // namespace vocatra
