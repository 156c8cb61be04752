// The effects made audible on a sound server of the test's own (PipeWire with WirePlumber): a
// null sink with the chip's IDs stands for its playback, pw-play plays into the virtual 7.1
// sink and pw-record takes what reaches the chip's sink.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "PipeWireRenderer.h"
#include "SoundChecks.h"
#include "support/PipeWireSession.h"
#include "support/PulseDaemon.h"
#include "support/WaveFile.h"

namespace vocatra::extension {
namespace {

using namespace std::chrono_literals;

constexpr VidPid kChip{0xD5F2, 0x9001};
const std::string kSink = VirtualSinkName(kChip);
constexpr unsigned kRate = 48000;
using checks::Field;
using checks::kLeft;
using checks::kRight;
using checks::Onset;
using checks::Peak;

// Eight channels of silence but the L channel's `signal`.
template <typename Signal>
test::Channels OnL(std::size_t frames, Signal signal) {
    test::Channels channels(kFieldChannels, std::vector<float>(frames, 0.0f));
    for (std::size_t n = 0; n < frames; ++n) {
        channels[0][n] = signal(n);
    }
    return channels;
}

test::Channels Impulse(std::size_t frames) {
    return OnL(frames, [](std::size_t n) { return n == kRate / 4 ? 1.0f : 0.0f; });
}

// Long enough to outlast a sink going and coming back. High enough to be heard far louder in
// the near ear.
test::Channels LongToneOnL() {
    return OnL(10 * kRate, [](std::size_t n) {
        return 0.2f *
               std::sin(2 * std::numbers::pi_v<float> * 3000 * static_cast<float>(n) / kRate);
    });
}

class PipeWireRenderingTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready()) << session_.Problem();
        ASSERT_TRUE(session_.AddUsbSink("test-headset", "Test Headset", "0xd5f2", "0x9001"));
        renderer_ = PipeWireRenderer::Create(log_);
        ASSERT_TRUE(renderer_) << "the renderer did not reach PipeWire";
        renderer_->ChipAdded(kChip);
        ASSERT_TRUE(session_.WaitForNode(kSink));
        EXPECT_TRUE(renderer_->Rendering(kChip));
    }

    // pw-record taking what reaches the chip's sink, once it runs.
    std::unique_ptr<test::ProgramRun> StartRecording() {
        std::filesystem::remove(Recorded());
        auto record = std::make_unique<test::ProgramRun>(
            session_.Folder(), "pw-record", "/usr/bin/pw-record",
            std::vector<std::string>{"--target", "test-headset", "-P",
                                     "{ stream.capture.sink = true }", "--rate", "48000",
                                     "--channels", "2", "--format", "f32", Recorded()});
        std::this_thread::sleep_for(500ms);  // until the recording runs
        return record;
    }
    test::Channels StopRecording(test::ProgramRun& record) {
        record.Signal(SIGINT);
        EXPECT_TRUE(record.Wait(10s)) << record.Err();
        auto ears = test::ReadWave(Recorded());
        EXPECT_TRUE(ears && ears->size() == 2) << "no recording: " << record.Err();
        return ears && ears->size() == 2 ? *ears : test::Channels(2);
    }
    std::filesystem::path Recorded() const { return session_.Folder() / "out.wav"; }

    // pw-play playing the eight channels (or a stereo pair) into the virtual sink as the stream
    // `name`.
    std::unique_ptr<test::ProgramRun> Play(const test::Channels& sound,
                                           const std::string& name = "pw-play") {
        const auto in = session_.Folder() / (name + ".wav");
        test::WriteWave(in, sound, kRate);
        return std::make_unique<test::ProgramRun>(
            session_.Folder(), name, "/usr/bin/pw-play",
            std::vector<std::string>{
                "--target", kSink, "--channel-map",
                sound.size() == kFieldChannels ? "FL,FR,FC,LFE,SL,SR,RL,RR" : "FL,FR", "-P",
                "{ node.name = \"" + name + "\" }", in});
    }

    // Plays the eight channels into the virtual sink while recording the chip's sink; `during`
    // runs while the sound plays.
    template <typename During>
    test::Channels PlayAndRecord(const test::Channels& sound, During during) {
        const auto record = StartRecording();
        const auto play = Play(sound);
        during(*play);
        EXPECT_EQ(play->Wait(30s), 0) << play->Err();
        std::this_thread::sleep_for(300ms);
        return StopRecording(*record);
    }
    test::Channels PlayAndRecord(const test::Channels& sound) {
        return PlayAndRecord(sound, [](test::ProgramRun&) {});
    }

    test::PipeWireSession session_;
    ServiceLog log_{false};
    std::unique_ptr<PipeWireRenderer> renderer_;
};

TEST_F(PipeWireRenderingTest, AnImpulseFromTheLeftIconReachesTheLeftEarFirstAndFollowsTheIcon) {
    for (const auto& [angle, leftFirstBy] : {std::pair{kLeft, 33}, std::pair{kRight, -33}}) {
        SCOPED_TRACE(angle);
        renderer_->Apply(kChip, Field(angle, 1.0f));
        const test::Channels ears = PlayAndRecord(Impulse(kRate / 2));
        ASSERT_GT(Peak(ears[0]), 0.05f) << "nothing reached the chip's sink";
        EXPECT_NEAR(static_cast<double>(Onset(ears[1])) - static_cast<double>(Onset(ears[0])),
                    leftFirstBy, 3);
    }
}

TEST_F(PipeWireRenderingTest, TheIconsGainScalesWhatReachesTheEars) {
    renderer_->Apply(kChip, Field(kLeft, 1.0f));
    const float full = Peak(PlayAndRecord(Impulse(kRate / 2))[0]);
    renderer_->Apply(kChip, Field(kLeft, 0.25f));
    EXPECT_NEAR(Peak(PlayAndRecord(Impulse(kRate / 2))[0]) / full, 0.25f, 0.01f);
}

double Rms(const std::vector<float>& ear, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t n = from; n < to; ++n) {
        sum += static_cast<double>(ear[n]) * ear[n];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Crossings of zero upwards, a second: the frequency of a tone.
double UpwardCrossings(const std::vector<float>& ear, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t n = from + 1; n < to; ++n) {
        crossings += ear[n - 1] < 0 && ear[n] >= 0 ? 1 : 0;
    }
    return crossings * static_cast<double>(kRate) / static_cast<double>(to - from);
}

// PipeWire spreads a stereo stream over the sink's eight channels by default; with no room and
// the field off it must still come out as it went in.
TEST_F(PipeWireRenderingTest, AStereoStreamComesOutAtItsOwnLevelWithNoRoomAndTheFieldOff) {
    renderer_->Apply(kChip, ChipEffects{});
    test::Channels stereo(2, std::vector<float>(2 * kRate));
    for (std::size_t n = 0; n < stereo[0].size(); ++n) {
        const float t = static_cast<float>(n) / kRate;
        stereo[0][n] = 0.1f * std::sin(2 * std::numbers::pi_v<float> * 440 * t);  // -20 dBFS
        stereo[1][n] = 0.1f * std::sin(2 * std::numbers::pi_v<float> * 660 * t);
    }
    const test::Channels ears = PlayAndRecord(stereo);
    const std::size_t start = Onset(ears[0]) + kRate / 4;
    ASSERT_LT(start + kRate, ears[0].size());
    const double own = 0.1 / std::numbers::sqrt2;
    for (const auto& [ear, frequency] : {std::pair{0, 440.0}, std::pair{1, 660.0}}) {
        SCOPED_TRACE(ear);
        EXPECT_NEAR(20 * std::log10(Rms(ears[ear], start, start + kRate) / own), 0, 0.5);
        EXPECT_NEAR(UpwardCrossings(ears[ear], start, start + kRate), frequency, 2);
    }
}

double TailSeconds(const test::Channels& ears) {
    return checks::TailSeconds(ears[0], ears[1], Onset(ears[0]) + 64, kRate);
}

TEST_F(PipeWireRenderingTest, ARoomAddsItsTailAndNothingAddsNone) {
    renderer_->Apply(kChip, ChipEffects{});
    EXPECT_LT(TailSeconds(PlayAndRecord(Impulse(kRate))), 0.01);
    ChipEffects theater;
    theater.Environment = 1;
    renderer_->Apply(kChip, theater);
    const double tail = TailSeconds(PlayAndRecord(Impulse(3 * kRate)));
    EXPECT_GT(tail, 1.1);
    EXPECT_LT(tail, 2.1);
}

// A loaded machine can drop a buffer between the players and the server, which sounds like a
// click of its own; a click of the renderer's comes back at every attempt.
TEST_F(PipeWireRenderingTest, TurningAndChangingRoomsWhileATonePlaysMakesNoClick) {
    constexpr float kTone = 440;
    constexpr int kAttempts = 3;
    const test::Channels tone = OnL(3 * kRate, [](std::size_t n) {
        return 0.2f *
               std::sin(2 * std::numbers::pi_v<float> * kTone * static_cast<float>(n) / kRate);
    });
    std::vector<float> ratios;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const test::Channels ears = PlayAndRecord(tone, [this](test::ProgramRun& play) {
            // 50 turns a second, a room change every half second, until the tone ends.
            float angle = kLeft;
            for (int tick = 0; !play.Wait(20ms) && tick < 200; ++tick) {
                angle = std::fmod(angle + 0.1745f, 2 * std::numbers::pi_v<float>);
                renderer_->Apply(kChip,
                                 Field(angle, 1.0f, static_cast<std::uint32_t>(tick / 25 % 5)));
            }
        });
        // Only where the tone sounds whole: its start and end are steps of their own.
        const std::size_t start = Onset(ears[0]) + kRate / 10;
        ASSERT_LT(start + 2 * kRate, ears[0].size());
        const checks::Steps steps =
            checks::StepsOf(ears[0], ears[1], start, start + 2 * kRate, kTone, kRate);
        ratios.push_back(steps.Largest / steps.ToneOwn);
        if (ratios.back() < 1.25f) {
            return;
        }
    }
    ADD_FAILURE() << "the largest step was " << ratios[0] << ", " << ratios[1] << " and "
                  << ratios[2] << " times the tone's own";
}

TEST_F(PipeWireRenderingTest, AfterPipeWireRestartsTheVirtualSinkComesBackWithItsEffects) {
    renderer_->Apply(kChip, Field(kLeft, 1.0f));
    ASSERT_TRUE(session_.Restart()) << session_.Problem();
    ASSERT_TRUE(session_.AddUsbSink("test-headset", "Test Headset", "0xd5f2", "0x9001"));
    ASSERT_TRUE(session_.WaitForNode(kSink));
    const test::Channels ears = PlayAndRecord(Impulse(kRate / 2));
    EXPECT_NEAR(static_cast<double>(Onset(ears[1])) - static_cast<double>(Onset(ears[0])), 33, 3)
        << "the field was not kept";
}

TEST_F(PipeWireRenderingTest, TheVirtualSinkComesAndGoesWithTheChipAndItsSink) {
    renderer_->ChipRemoved(kChip);
    EXPECT_FALSE(renderer_->Rendering(kChip));
    renderer_->ChipAdded(kChip);
    EXPECT_TRUE(session_.WaitForNode(kSink));
    EXPECT_TRUE(renderer_->Rendering(kChip));
    EXPECT_FALSE(renderer_->Rendering({0xD5F2, 0x9002})) << "a chip without a sink";
}

// WirePlumber destroys the output with its target; the virtual sink and the streams playing to
// it stay. The chip's sink is the user's default: while it is away the virtual sink is, and
// WirePlumber lets the stream on it follow the default, back to the chip's sink.
TEST_F(PipeWireRenderingTest, AStreamStaysOnTheVirtualSinkWhileTheChipsSinkIsAwayAndIsHeardAgain) {
    session_.Pactl({"set-default-sink", "test-headset"});
    renderer_->Apply(kChip, Field(kRight, 1.0f));  // L from the right: plain mixing puts it left
    const auto play = Play(LongToneOnL());
    ASSERT_TRUE(test::WaitUntil([&] { return session_.Linked("pw-play", kSink); }));

    ASSERT_TRUE(session_.RemoveNode("test-headset"));
    EXPECT_TRUE(test::WaitUntil([&] { return !renderer_->Rendering(kChip); }));
    ASSERT_TRUE(session_.AddUsbSink("test-headset", "Test Headset", "0xd5f2", "0x9001"));
    EXPECT_TRUE(test::WaitUntil([&] {
        return session_.Linked(kSink + ".output", "test-headset") &&
               session_.Linked("pw-play", kSink);
    }));
    EXPECT_TRUE(renderer_->Rendering(kChip));
    EXPECT_FALSE(session_.Linked("pw-play", "test-headset"));

    const auto record = StartRecording();
    std::this_thread::sleep_for(1s);
    const test::Channels ears = StopRecording(*record);
    EXPECT_GT(Peak(ears[1]), 0.05f) << "nothing reached the chip's sink";
    EXPECT_GT(Peak(ears[1]), 2 * Peak(ears[0])) << "not heard from the right";
}

// WirePlumber moves a stream whose target goes to the default sink and lets it follow the
// default from then on.
TEST_F(PipeWireRenderingTest, AStreamSentToTheVirtualSinkReturnsWithItUnlessMovedElsewhere) {
    ASSERT_TRUE(session_.AddUsbSink("other-card", "Other Card", "0x1234", "0x5678"));
    const auto meant = Play(LongToneOnL(), "meant");
    const auto moved = Play(LongToneOnL(), "moved");
    ASSERT_TRUE(test::WaitUntil(
        [&] { return session_.Linked("meant", kSink) && session_.Linked("moved", kSink); }));

    renderer_->ChipRemoved(kChip);
    const auto elsewhere = [&](const std::string& stream) {
        return session_.Linked(stream, "test-headset") || session_.Linked(stream, "other-card");
    };
    ASSERT_TRUE(test::WaitUntil([&] { return elsewhere("meant") && elsewhere("moved"); }));
    const auto movedId = session_.NodeId("moved");
    ASSERT_TRUE(movedId);
    ASSERT_EQ(
        session_.Tool("pw-metadata", {std::to_string(*movedId), "target.object", "other-card"}), 0);
    ASSERT_TRUE(test::WaitUntil([&] { return session_.Linked("moved", "other-card"); }));

    renderer_->ChipAdded(kChip);
    EXPECT_TRUE(test::WaitUntil([&] { return session_.Linked("meant", kSink); }));
    EXPECT_TRUE(session_.Linked("moved", "other-card"));
    EXPECT_FALSE(session_.Linked("moved", kSink));
}

}  // namespace
}  // namespace vocatra::extension
