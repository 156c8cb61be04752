// The effects' processing on synthetic buffers, with the head-related responses of
// libopenal-data: directions, gains, the down-mix, the rooms and the ramps between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "EffectProcessor.h"
#include "SoundChecks.h"

namespace vocatra::extension {
namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kBlock = 256;  // a sound server's usual quantum
using checks::Field;
using checks::kAhead;
using checks::kLeft;
using checks::kRight;
using checks::Onset;
using checks::Peak;

struct Ears {
    std::vector<float> Left;
    std::vector<float> Right;
};

// Runs `frames` of the eight channels through the processor in blocks; `channel` gets
// `signal(n)`, the others silence. `between` runs before each block, given its first frame.
template <typename Signal, typename Between>
Ears Render(EffectProcessor& processor, std::size_t channel, std::size_t frames, Signal signal,
            Between between) {
    Ears ears{std::vector<float>(frames), std::vector<float>(frames)};
    std::array<std::vector<float>, kFieldChannels> in;
    for (auto& samples : in) {
        samples.assign(kBlock, 0.0f);
    }
    for (std::size_t start = 0; start < frames; start += kBlock) {
        between(start);
        const std::size_t length = std::min(kBlock, frames - start);
        for (std::size_t n = 0; n < length; ++n) {
            in[channel][n] = signal(start + n);
        }
        std::array<const float*, kFieldChannels> pointers;
        for (std::size_t c = 0; c < kFieldChannels; ++c) {
            pointers[c] = in[c].data();
        }
        processor.Process(pointers, ears.Left.data() + start, ears.Right.data() + start, length);
    }
    return ears;
}

// An impulse at frame `at` into one channel, after the processor has settled.
Ears Impulse(EffectProcessor& processor, std::size_t channel, std::size_t frames,
             std::size_t at = 4096) {
    return Render(
        processor, channel, frames, [at](std::size_t n) { return n == at ? 1.0f : 0.0f; },
        [](std::size_t) {});
}

class EffectProcessingTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto loaded = HrtfSet::Load(kSystemHrtfFile);
        ASSERT_TRUE(loaded) << "libopenal-data is needed: " << loaded.error().message.size();
        hrtf_ = new HrtfSet(std::move(loaded).value());
    }
    static void TearDownTestSuite() { delete hrtf_; }

    static HrtfSet* hrtf_;
};
HrtfSet* EffectProcessingTest::hrtf_ = nullptr;

TEST_F(EffectProcessingTest, ASpeakerOnTheLeftReachesTheLeftEarFirstAndMovesAsItsIconTurns) {
    struct Case {
        const char* name;
        float angle;
        int earlierLeftBy;  // interaural time difference in frames; negative: right first
    };
    // About 0.69 ms at 90 degrees, the head's width; nothing straight ahead.
    const Case cases[] = {{"left", kLeft, 33}, {"ahead", kAhead, 0}, {"right", kRight, -33}};
    EffectProcessor processor(hrtf_, kRate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        processor.Set(Field(c.angle));
        const Ears ears = Impulse(processor, 0, 8192);
        const int left = static_cast<int>(Onset(ears.Left));
        const int right = static_cast<int>(Onset(ears.Right));
        EXPECT_NEAR(right - left, c.earlierLeftBy, 3);
        EXPECT_GE(std::min(left, right), 4096);
        EXPECT_LE(std::min(left, right), 4096 + 12);
        if (c.earlierLeftBy != 0) {
            const bool leftNearer = c.earlierLeftBy > 0;
            EXPECT_GT(Peak(leftNearer ? ears.Left : ears.Right),
                      2 * Peak(leftNearer ? ears.Right : ears.Left))
                << "the far ear is not shadowed";
        }
    }
}

TEST_F(EffectProcessingTest, TheGainOfTheIconScalesItsChannel) {
    EffectProcessor processor(hrtf_, kRate);
    processor.Set(Field(kLeft, 1.0f));
    const float full = Peak(Impulse(processor, 0, 8192).Left);
    for (const float gain : {0.25f, 3.98f}) {  // 90 + 30 and 90 - 30 pixels from the listener
        processor.Set(Field(kLeft, gain));
        EXPECT_NEAR(Peak(Impulse(processor, 0, 8192).Left) / full, gain, gain * 0.01f);
    }
}

TEST_F(EffectProcessingTest, WithVirtualSevenOneOffTheChannelsAreDownMixed) {
    struct Case {
        std::size_t channel;
        float left;
        float right;
    };
    const float half = std::numbers::sqrt2_v<float> / 2;
    const Case cases[] = {{0, 1, 0},    {1, 0, 1},    {2, half, half}, {3, 0.5f, 0.5f},
                          {4, half, 0}, {5, 0, half}, {6, half, 0},    {7, 0, half}};
    EffectProcessor processor(hrtf_, kRate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        const Ears ears = Impulse(processor, c.channel, 8192);
        EXPECT_FLOAT_EQ(ears.Left[4096], c.left);
        EXPECT_FLOAT_EQ(ears.Right[4096], c.right);
        EXPECT_EQ(Peak(ears.Left) + Peak(ears.Right), c.left + c.right) << "more than one tap";
    }
}

TEST_F(EffectProcessingTest, EachRoomHasItsOwnTailAndNothingHasNone) {
    struct Case {
        std::uint32_t environment;
        double shortest;
        double longest;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1.2, 2.0}, {2, 0.8, 1.4}, {3, 0.3, 0.6}, {4, 2.6, 4.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        EffectProcessor processor(hrtf_, kRate);
        ChipEffects effects;
        effects.Environment = c.environment;
        processor.Set(effects);
        const Ears ears = Impulse(processor, 0, 6 * kRate);
        const double tail = checks::TailSeconds(ears.Left, ears.Right, 4097, kRate);
        EXPECT_GE(tail, c.shortest);
        EXPECT_LE(tail, c.longest);
    }
}

TEST_F(EffectProcessingTest, TurningTheFieldAndChangingRoomsWhileATonePlaysMakesNoClick) {
    constexpr float kTone = 440;
    const auto tone = [](std::size_t n) {
        return 0.2f *
               std::sin(2 * std::numbers::pi_v<float> * kTone * static_cast<float>(n) / kRate);
    };
    // Turned by 10 degrees 50 times a second, a room change every half second.
    EffectProcessor processor(hrtf_, kRate);
    std::size_t nextTurn = 0;
    float angle = kLeft;
    const Ears ears = Render(processor, 0, 4 * kRate, tone, [&](std::size_t start) {
        if (start < nextTurn) {
            return;
        }
        nextTurn += kRate / 50;
        angle += 10 * std::numbers::pi_v<float> / 180;
        processor.Set(Field(std::fmod(angle, 2 * std::numbers::pi_v<float>), 1.0f,
                            static_cast<std::uint32_t>(start * 2 / kRate) % kEnvironmentCount));
    });
    const checks::Steps steps =
        checks::StepsOf(ears.Left, ears.Right, 0, ears.Left.size(), kTone, kRate);
    EXPECT_LT(steps.Largest, 1.25f * steps.ToneOwn);
}

}  // namespace
}  // namespace vocatra::extension
