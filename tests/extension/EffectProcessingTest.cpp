// The effects' processing on synthetic buffers, with the head-related responses of
// libopenal-data: directions, gains, the down-mix, the rooms and the ramps between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>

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

// One stereo result: the processor renders the eight field channels down to these two ear signals.
struct Ears {
    std::vector<float> Left;
    std::vector<float> Right;
};

// Runs the eight channels through the processor in blocks; `between` runs before each block,
// given its first frame.
template <typename Between>
Ears RenderAll(EffectProcessor& processor, const std::vector<std::vector<float>>& in,
               Between between) {
    // The frame count comes from channel 0, so every channel in `in` must be at least that long.
    const std::size_t frames = in[0].size();
    Ears ears{std::vector<float>(frames), std::vector<float>(frames)};
    // The last block is shorter when frames is not a multiple of 256: one second of 48000 frames
    // gives 187 full blocks and a last one of 128.
    for (std::size_t start = 0; start < frames; start += kBlock) {
        // Runs before the block is processed, so a Set made here applies from this block's first
        // frame.
        between(start);
        const std::size_t length = std::min(kBlock, frames - start);
        std::array<const float*, kFieldChannels> pointers;
        for (std::size_t c = 0; c < kFieldChannels; ++c) {
            pointers[c] = in[c].data() + start;
        }
        // Each block's output lands at its input's offset, so an ear sample lines up with its
        // input frame shifted only by the processor's latency.
        processor.Process(pointers, ears.Left.data() + start, ears.Right.data() + start, length);
    }
    return ears;
}

Ears RenderAll(EffectProcessor& processor, const std::vector<std::vector<float>>& in) {
    return RenderAll(processor, in, [](std::size_t) {});
}

// Runs `frames` of the eight channels through the processor in blocks; `channel` gets
// `signal(n)`, the others silence.
template <typename Signal, typename Between>
Ears Render(EffectProcessor& processor, std::size_t channel, std::size_t frames, Signal signal,
            Between between) {
    std::vector<std::vector<float>> in(kFieldChannels, std::vector<float>(frames, 0.0f));
    for (std::size_t n = 0; n < frames; ++n) {
        in[channel][n] = signal(n);
    }
    return RenderAll(processor, in, between);
}

// An impulse at frame `at` into one channel, after the processor has settled; a quarter of
// full scale, so that no gain of the field takes it to the limiter.
constexpr float kImpulse = 0.25f;
// With the impulse at frame 4096, sixteen blocks of silence run first, and the direct sound then
// appears at 4096 plus Latency().
Ears Impulse(EffectProcessor& processor, std::size_t channel, std::size_t frames,
             std::size_t at = 4096) {
    return Render(
        processor, channel, frames, [at](std::size_t n) { return n == at ? kImpulse : 0.0f; },
        [](std::size_t) {});
}

class EffectProcessingTest : public testing::Test {
  protected:
    // The response set is loaded once and shared by every test in the suite through a raw pointer
    // that TearDownTestSuite deletes.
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
    // One processor serves all three directions, so each Set turns a field that is already
    // running.
    EffectProcessor processor(hrtf_, kRate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        processor.Set(Field(c.angle));
        const Ears ears = Impulse(processor, 0, 8192);
        const int left = static_cast<int>(Onset(ears.Left));
        const int right = static_cast<int>(Onset(ears.Right));
        // 33 frames at 48 kHz is about 0.69 ms, and the measured difference may stray by 3 frames.
        EXPECT_NEAR(right - left, c.earlierLeftBy, 3);
        const auto direct = static_cast<int>(4096 + processor.Latency());
        // The nearer ear may start no earlier than the direct frame and at most 12 frames (0.25
        // ms) after it.
        EXPECT_GE(std::min(left, right), direct);
        EXPECT_LE(std::min(left, right), direct + 12);
        if (c.earlierLeftBy != 0) {
            const bool leftNearer = c.earlierLeftBy > 0;
            // At either side, the near ear's peak must exceed twice the far ear's.
            EXPECT_GT(Peak(leftNearer ? ears.Left : ears.Right),
                      2 * Peak(leftNearer ? ears.Right : ears.Left))
                << "the far ear is not shadowed";
        }
    }
}

TEST_F(EffectProcessingTest, AnIconNearerThanItsDefaultPlaceIsLouderUpToSixDecibels) {
    // Gains of the window's law: 90 + 30, 90 and 80 pixels (the default ring) from the listener,
    // half way, and on the listener.
    struct Case {
        float gain;
        float lowest;
        float highest;
    };
    // Peaks are taken relative to gain 1.585, the default ring. Gain 0.25 should give 0.25 / 1.585
    // ≈ 0.158 and gain 1 about 0.631, so below the default the level follows the gain. Above it,
    // 6.31 would be 3.98 times louder but must stay within 1.5 to 1.95, and 63.1 at most 2, about
    // +6 dB.
    const Case cases[] = {{0.25f, 0.157f, 0.159f},
                          {1.0f, 0.628f, 0.634f},
                          {1.585f, 0.99f, 1.01f},
                          {6.31f, 1.5f, 1.95f},
                          {63.1f, 1.9f, 2.0f}};
    EffectProcessor processor(hrtf_, kRate);
    processor.Set(Field(kLeft, 1.585f));
    const float atDefault = Peak(Impulse(processor, 0, 8192).Left);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        processor.Set(Field(kLeft, c.gain));
        const float relative = Peak(Impulse(processor, 0, 8192).Left) / atDefault;
        EXPECT_GE(relative, c.lowest);
        EXPECT_LE(relative, c.highest);
    }
}

TEST_F(EffectProcessingTest, WithVirtualSevenOneOffTheChannelsAreDownMixed) {
    struct Case {
        std::size_t channel;
        float left;
        float right;
    };
    // Channel 2 reaches both ears at √2/2 ≈ 0.707 and channel 3 at half that, ≈ 0.354. Channels 4
    // and 6 go left only and 5 and 7 right only, each at 0.707.
    const float half = std::numbers::sqrt2_v<float> / 2;
    const Case cases[] = {{0, 1, 0},    {1, 0, 1},    {2, half, half}, {3, half / 2, half / 2},
                          {4, half, 0}, {5, 0, half}, {6, half, 0},    {7, 0, half}};
    EffectProcessor processor(hrtf_, kRate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        const Ears ears = Impulse(processor, c.channel, 8192);
        EXPECT_FLOAT_EQ(ears.Left[4096 + processor.Latency()], kImpulse * c.left);
        EXPECT_FLOAT_EQ(ears.Right[4096 + processor.Latency()], kImpulse * c.right);
        // If either ear peaked anywhere above its tap at the direct frame, this sum would exceed
        // the expected taps.
        EXPECT_EQ(Peak(ears.Left) + Peak(ears.Right), kImpulse * (c.left + c.right))
            << "more than one tap";
    }
}

// Environment 0 must leave no tail at all, and rooms 1 to 4 each have their own range in seconds.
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
        // Six seconds leaves room for the longest allowed tail, 4.2 s, after the impulse at 4096.
        const Ears ears = Impulse(processor, 0, 6 * kRate);
        // Measuring starts one frame after the direct sound, so the impulse itself does not count
        // as tail.
        const double tail =
            checks::TailSeconds(ears.Left, ears.Right, 4096 + processor.Latency() + 1, kRate);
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
        // nextTurn advances 960 frames from its own last value, not from start. Turns therefore
        // land on the first 256-frame block at or after each multiple of 960, averaging 50 a
        // second.
        nextTurn += kRate / 50;
        angle += 10 * std::numbers::pi_v<float> / 180;
        // The room is start * 2 / 48000 wrapped at kEnvironmentCount, so it rises by one each half
        // second: start 24064 gives room 1.
        processor.Set(Field(std::fmod(angle, 2 * std::numbers::pi_v<float>), 1.0f,
                            static_cast<std::uint32_t>(start * 2 / kRate) % kEnvironmentCount));
    });
    const checks::Steps steps =
        checks::StepsOf(ears.Left, ears.Right, 0, ears.Left.size(), kTone, kRate);
    // Turning and changing rooms must add no step as large as 1.25 times the tone's own.
    EXPECT_LT(steps.Largest, 1.25f * steps.ToneOwn);
}

// The window's default field: the speakers on a ring of 80 pixels, SUB ahead at 50.
ChipEffects DefaultField(bool on, std::uint32_t environment) {
    // Speakers holds the eight gains first and the eight angles in radians after them. The angles
    // are 135°, 45°, 90°, 90°, 180°, 0°, 225° and 315°. Channel 3 gets 6.30957 and every other
    // channel 1.58489.
    ChipEffects effects;
    effects.Virtual71 = on;
    effects.Environment = environment;
    const float angles[kFieldChannels] = {2.3561925f, 0.7853975f, 1.5707963f, 1.5707963f,
                                          3.14159f,   0.0f,       3.9269875f, 5.4977825f};
    for (std::size_t c = 0; c < kFieldChannels; ++c) {
        effects.Speakers[c] = c == 3 ? 6.30957f : 1.58489f;
        effects.Speakers[kFieldChannels + c] = angles[c];
    }
    return effects;
}

using Channels = std::vector<std::vector<float>>;

// The limiter's ceiling, give or take the rounding of its last multiplication.
constexpr float kCeiling = TruePeakLimiter::kCeiling * (1 + 1e-6f);

// Seeded, so every run sees the same samples; the channels take successive draws from one
// generator, so each differs from the others.
Channels Noise(std::size_t frames, float peak, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-peak, peak);
    Channels in(kFieldChannels, std::vector<float>(frames));
    for (auto& channel : in) {
        std::generate(channel.begin(), channel.end(), [&] { return sample(random); });
    }
    return in;
}

// A stereo pair on the front channels, the other six silent.
Channels OnFront(std::vector<float> left, std::vector<float> right) {
    Channels in(kFieldChannels, std::vector<float>(left.size(), 0.0f));
    in[0] = std::move(left);
    in[1] = std::move(right);
    return in;
}

// The stereo pair as PipeWire spreads it over 7.1 by default: centre and SUB from the sum
// (unfiltered here), sides as copies of the fronts, rears as their difference 12 ms later in
// opposite phase.
Channels SpreadBySoundServer(const std::vector<float>& left, const std::vector<float>& right) {
    Channels in = OnFront(left, right);
    const float half = std::numbers::sqrt2_v<float> / 2;
    for (std::size_t n = 0; n < left.size(); ++n) {
        // The centre gets √2/2 · 0.5 of the sum and SUB a quarter of it, and each side takes √2/2
        // of its front.
        in[2][n] = half * 0.5f * (left[n] + right[n]);
        in[3][n] = 0.25f * (left[n] + right[n]);
        in[4][n] = half * left[n];
        in[5][n] = half * right[n];
        // 576 frames is 12 ms at 48 kHz, and before then the rears stay silent instead of reading
        // before the start.
        const std::size_t back = n >= 576 ? n - 576 : 0;
        const float difference = n >= 576 ? left[back] - right[back] : 0.0f;
        in[6][n] = half * difference;
        in[7][n] = -half * difference;
    }
    return in;
}

std::vector<float> Tone(std::size_t frames, float frequency, float amplitude) {
    std::vector<float> tone(frames);
    for (std::size_t n = 0; n < frames; ++n) {
        tone[n] = amplitude * std::sin(2 * std::numbers::pi_v<float> * frequency *
                                       static_cast<float>(n) / kRate);
    }
    return tone;
}

// Each case sets all eight gains and all eight angles to one extreme in every room, then renders a
// second of noise. From half a second on, the default field is set again. The ears must stay
// finite, under the limiter's ceiling, and be loud again in their last 100 ms.
TEST_F(EffectProcessingTest, HostileFieldsNeitherBlowTheEarsOutNorJamTheSound) {
    const float kHuge = std::numeric_limits<float>::max();
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float gain;
        float angle;
    };
    const Case cases[] = {
        {"largest float", kHuge, 1},  {"1e38", 1e38f, 1e38f},       {"zero", 0, 0},
        {"negative", -1e30f, -1e30f}, {"not a number", kNan, kNan}, {"on the listener", 63.1f, 2}};
    for (const Case& c : cases) {
        for (std::uint32_t room = 0; room < kEnvironmentCount; ++room) {
            SCOPED_TRACE(std::string(c.name) + ", room " + std::to_string(room));
            EffectProcessor processor(hrtf_, kRate);
            ChipEffects hostile = DefaultField(true, room);
            std::fill_n(hostile.Speakers.begin(), kFieldChannels, c.gain);
            std::fill_n(hostile.Speakers.begin() + kFieldChannels, kFieldChannels, c.angle);
            processor.Set(hostile);
            const Channels noise = Noise(kRate, 0.5f, 3);  // -6 dBFS peak in every channel
            bool sane = false;
            const Ears ears = RenderAll(processor, noise, [&](std::size_t start) {
                // Block starts are multiples of 256, so the first at or past 24000 is 24064, and
                // the sane field applies from there.
                if (start >= kRate / 2 && !sane) {
                    processor.Set(DefaultField(true, room));
                    sane = true;
                }
            });
            for (const auto* ear : {&ears.Left, &ears.Right}) {
                EXPECT_TRUE(std::all_of(ear->begin(), ear->end(),
                                        [](float x) { return std::isfinite(x); }));
                EXPECT_LE(Peak(*ear), kCeiling);
                // Sound again, at its level, once sane values are back.
                const std::vector<float> last(ear->end() - kRate / 10, ear->end());
                EXPECT_GT(Peak(last), 0.1f);
            }
        }
    }
}

// Noise as sound carries it: nothing above 20 kHz (a converter's band), at full scale in every
// channel.
Channels FullScaleNoise(std::size_t frames, unsigned seed) {
    // A windowed-sinc low-pass of 129 taps cut at 20 kHz. Each tap is scaled by 2 · 20000 / 48000
    // ≈ 0.833 so the pass band keeps about unit gain.
    Channels white = Noise(frames, 1.0f, seed);
    constexpr int kHalf = 64;
    std::vector<float> lowPass(2 * kHalf + 1);
    for (int k = -kHalf; k <= kHalf; ++k) {
        const double t = 2 * 20000.0 / kRate * k;
        const double sinc = k == 0 ? 1 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
        // The weights 0.42, 0.5 and 0.08 form a Blackman window spread over the 129 taps.
        const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * k / kHalf) +
                              0.08 * std::cos(2 * std::numbers::pi * k / kHalf);
        lowPass[static_cast<std::size_t>(k + kHalf)] =
            static_cast<float>(2 * 20000.0 / kRate * sinc * window);
    }
    Channels noise(kFieldChannels, std::vector<float>(frames, 0.0f));
    for (std::size_t c = 0; c < kFieldChannels; ++c) {
        // Filtering starts at frame 128, so no tap reads before the start; the first 128 frames of
        // each channel stay zero.
        for (std::size_t n = 2 * kHalf; n < frames; ++n) {
            for (std::size_t k = 0; k < lowPass.size(); ++k) {
                noise[c][n] += lowPass[k] * white[c][n - k];
            }
        }
        // Dividing by its own peak puts each channel exactly at full scale after filtering.
        const float peak = Peak(noise[c]);
        for (float& x : noise[c]) {
            x /= peak;
        }
    }
    return noise;
}

TEST_F(EffectProcessingTest, FullScaleNoiseInEveryChannelStaysBelowMinusOneDecibelTruePeak) {
    const Channels noise = FullScaleNoise(kRate / 2, 5);
    for (const bool field : {false, true}) {
        for (std::uint32_t room = 0; room < kEnvironmentCount; ++room) {
            SCOPED_TRACE(std::string(field ? "7.1 on" : "7.1 off") + ", room " +
                         std::to_string(room));
            EffectProcessor processor(hrtf_, kRate);
            processor.Set(DefaultField(field, room));
            const Ears ears = RenderAll(processor, noise);
            for (const auto* ear : {&ears.Left, &ears.Right}) {
                EXPECT_LE(Peak(*ear), kCeiling);
                // 20 · log10(1.0116) ≈ 0.1, so the true peak may pass the ceiling by that many
                // decibels at most.
                EXPECT_LE(checks::TruePeak(*ear), kCeiling * 1.0116f)
                    << "more than 0.1 dB over -1 dBTP";
            }
        }
    }
}

// A processor that is never Set has the field off and no room. Each stereo form must then come
// back sample for sample within 1e-6, delayed by Latency().
TEST_F(EffectProcessingTest, WithNoRoomAndTheFieldOffAStereoStreamComesOutAsItWent) {
    const std::vector<float> left = Tone(kRate, 440, 0.1f);  // -20 dBFS
    const std::vector<float> right = Tone(kRate, 660, 0.1f);
    const std::vector<float> mono = Tone(kRate, 440, 0.1f);
    struct Case {
        const char* name;
        Channels in;
        const std::vector<float>& left;
        const std::vector<float>& right;
    };
    const Case cases[] = {
        {"on the front pair", OnFront(left, right), left, right},
        {"spread over 7.1 by the sound server", SpreadBySoundServer(left, right), left, right},
        {"mono spread over every channel", Channels(kFieldChannels, mono), mono, mono},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectProcessor processor(hrtf_, kRate);
        const Ears ears = RenderAll(processor, c.in);
        const std::size_t lag = processor.Latency();
        // Once the processing has seen what the stream is (within its first 10 ms).
        for (std::size_t n = kRate / 10; n < kRate; ++n) {
            // Comparison starts at frame 4800 (100 ms). The spread case passes only if the
            // processor returns the original pair from its 7.1 form, and the mono case only if
            // every channel folds back to one copy in each ear.
            ASSERT_NEAR(ears.Left[n], c.left[n - lag], 1e-6f) << n;
            ASSERT_NEAR(ears.Right[n], c.right[n - lag], 1e-6f) << n;
        }
    }
}

// The reference is a processor never Set, and each setting must keep the loudness within 1.0 of it
// for each of the three sounds.
TEST_F(EffectProcessingTest, SwitchingTheFieldOrARoomOnKeepsTheLoudness) {
    constexpr std::size_t kFrames = 8 * kRate;
    struct Sound {
        const char* name;
        Channels in;
    };
    Channels eight(kFieldChannels);
    for (unsigned c = 0; c < kFieldChannels; ++c) {
        // Seeds 20 to 27 give each channel its own noise.
        eight[c] = checks::PinkNoise(kFrames, 20 + c);
    }
    const Sound sounds[] = {
        {"stereo pink noise",
         OnFront(checks::PinkNoise(kFrames, 1), checks::PinkNoise(kFrames, 2))},
        {"stereo speech-like sound",
         OnFront(checks::SpeechLike(kFrames, 3, kRate), checks::SpeechLike(kFrames, 4, kRate))},
        {"7.1 pink noise", eight},
    };
    struct Setting {
        const char* name;
        bool field;
        std::uint32_t room;
    };
    const Setting settings[] = {
        {"7.1", true, 0},          {"Theater", false, 1},       {"Bathroom", false, 2},
        {"Living room", false, 3}, {"Stone gallery", false, 4}, {"7.1 in the Theater", true, 1}};
    for (const Sound& sound : sounds) {
        EffectProcessor dry(hrtf_, kRate);
        const Ears reference = RenderAll(dry, sound.in);
        const double level = checks::Loudness(reference.Left, reference.Right);
        for (const Setting& setting : settings) {
            SCOPED_TRACE(std::string(sound.name) + ", " + setting.name);
            EffectProcessor processor(hrtf_, kRate);
            processor.Set(DefaultField(setting.field, setting.room));
            const Ears ears = RenderAll(processor, sound.in);
            EXPECT_NEAR(checks::Loudness(ears.Left, ears.Right), level, 1.0);
        }
    }
}

TEST_F(EffectProcessingTest, EachRoomReflectsFirstAfterItsSizeAndIsDiffuseWithinFiftyMilliseconds) {
    struct Case {
        std::uint32_t room;
        double earliestMs;
        double latestMs;
    };
    const Case cases[] = {{1, 15, 22}, {2, 1, 3.5}, {3, 3, 8}, {4, 15, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        EffectProcessor processor(hrtf_, kRate);
        processor.Set(DefaultField(false, c.room));
        Ears ears = Impulse(processor, 0, 2 * kRate);
        const std::size_t direct = 4096 + processor.Latency();
        ears.Left[direct] = 0;  // the room alone
        std::vector<float> wet(ears.Left.begin() + direct, ears.Left.end());
        const float peak = Peak(wet);
        // The first reflection is the first sample above 1% of what remains once the direct sound
        // is removed.
        const auto first = std::find_if(wet.begin(), wet.end(),
                                        [peak](float x) { return std::abs(x) > peak / 100; });
        // Frames become milliseconds at 48 per ms, so 720 frames after the direct sound is 15 ms.
        const double firstMs = static_cast<double>(first - wet.begin()) * 1000 / kRate;
        EXPECT_GE(firstMs, c.earliestMs);
        EXPECT_LE(firstMs, c.latestMs);
        // The echo density is measured at 2400 frames, 50 ms into the room's response.
        EXPECT_GT(checks::EchoDensity(wet, kRate / 20, kRate), 0.8) << "at 50 ms";
    }
}

TEST_F(EffectProcessingTest, ChoosingNothingLetsTheRoomDieAwayAtItsOwnRate) {
    EffectProcessor processor(hrtf_, kRate);
    processor.Set(DefaultField(false, 1));
    const std::size_t stop = kRate;
    const std::vector<float> burst = checks::PinkNoise(stop, 9);
    const Ears ears = Render(
        processor, 0, 4 * kRate, [&](std::size_t n) { return n < stop ? burst[n] : 0.0f; },
        [&](std::size_t start) {
            if (start == stop) {
                processor.Set(DefaultField(false, 0));
            }
        });
    // Measured from the burst's end shifted by Latency(), so only what the room adds after the
    // sound stops counts.
    const double tail =
        checks::TailSeconds(ears.Left, ears.Right, stop + processor.Latency(), kRate);
    EXPECT_GT(tail, 1.0) << "the Theater's tail falls 60 dB in about 1.6 s";
}

// 1e-40 lies below float's smallest normal value, about 1.18e-38, so every input sample from a
// quarter second on is subnormal. This runs in room 4 with the field on, and no sample in either
// ear may be subnormal.
TEST_F(EffectProcessingTest, SubnormalSamplesFromAClientLeaveNoneInTheSound) {
    EffectProcessor processor(hrtf_, kRate);
    processor.Set(DefaultField(true, 4));
    Channels in = Noise(kRate, 0.3f, 11);
    for (auto& channel : in) {
        std::fill(channel.begin() + kRate / 4, channel.end(), 1e-40f);
    }
    const Ears ears = RenderAll(processor, in);
    for (const auto* ear : {&ears.Left, &ears.Right}) {
        EXPECT_TRUE(std::none_of(ear->begin(), ear->end(),
                                 [](float x) { return std::fpclassify(x) == FP_SUBNORMAL; }));
    }
}

}  // namespace
}  // namespace vocatra::extension
