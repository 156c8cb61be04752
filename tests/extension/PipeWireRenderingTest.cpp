// The effects made audible on a sound server of the test's own (PipeWire with WirePlumber): a
// null sink with the chip's IDs stands for its playback, pw-play plays into the virtual 7.1
// sink and pw-record takes what reaches the chip's sink.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "PipeWireRenderer.h"
#include "SoundChecks.h"
#include "support/PipeWireSession.h"
#include "support/WaveFile.h"

namespace vocatra::extension {
namespace {

using namespace std::chrono_literals;

constexpr VidPid kChip{0xD5F2, 0x9001};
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

class PipeWireRenderingTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready()) << session_.Problem();
        ASSERT_TRUE(session_.AddUsbSink("test-headset", "Test Headset", "0xd5f2", "0x9001"));
        renderer_ = PipeWireRenderer::Create(log_);
        ASSERT_TRUE(renderer_) << "the renderer did not reach PipeWire";
        renderer_->ChipAdded(kChip);
        ASSERT_TRUE(session_.WaitForNode(VirtualSinkName(kChip)));
        EXPECT_TRUE(renderer_->Rendering(kChip));
    }

    // Plays the eight channels into the virtual sink while recording the chip's sink; `during`
    // runs while the sound plays.
    template <typename During>
    test::Channels PlayAndRecord(const test::Channels& sound, During during) {
        const auto in = session_.Folder() / "in.wav";
        const auto out = session_.Folder() / "out.wav";
        test::WriteWave(in, sound, kRate);
        std::filesystem::remove(out);
        test::ProgramRun record(session_.Folder(), "pw-record", "/usr/bin/pw-record",
                                {"--target", "test-headset", "-P", "{ stream.capture.sink = true }",
                                 "--rate", "48000", "--channels", "2", "--format", "f32", out});
        std::this_thread::sleep_for(500ms);  // until the recording runs
        test::ProgramRun play(
            session_.Folder(), "pw-play", "/usr/bin/pw-play",
            {"--target", VirtualSinkName(kChip), "--channel-map", "FL,FR,FC,LFE,SL,SR,RL,RR", in});
        during(play);
        EXPECT_EQ(play.Wait(30s), 0) << play.Err();
        std::this_thread::sleep_for(300ms);
        record.Signal(SIGINT);
        EXPECT_TRUE(record.Wait(10s)) << record.Err();
        auto ears = test::ReadWave(out);
        EXPECT_TRUE(ears && ears->size() == 2) << "no recording: " << record.Err();
        return ears && ears->size() == 2 ? *ears : test::Channels(2);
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
    ASSERT_TRUE(session_.WaitForNode(VirtualSinkName(kChip)));
    const test::Channels ears = PlayAndRecord(Impulse(kRate / 2));
    EXPECT_NEAR(static_cast<double>(Onset(ears[1])) - static_cast<double>(Onset(ears[0])), 33, 3)
        << "the field was not kept";
}

TEST_F(PipeWireRenderingTest, TheVirtualSinkComesAndGoesWithTheChipAndItsSink) {
    renderer_->ChipRemoved(kChip);
    EXPECT_FALSE(renderer_->Rendering(kChip));
    renderer_->ChipAdded(kChip);
    EXPECT_TRUE(session_.WaitForNode(VirtualSinkName(kChip)));
    EXPECT_TRUE(renderer_->Rendering(kChip));
    EXPECT_FALSE(renderer_->Rendering({0xD5F2, 0x9002})) << "a chip without a sink";
}

}  // namespace
}  // namespace vocatra::extension
