// Where the program's test tone goes on a sound server of the test's own (PipeWire with
// WirePlumber and its pulse server), with a null sink carrying the chip's IDs in the chip's
// place: through the chip's virtual 7.1 sink while the renderer serves the chip, else into the
// chip's own sink, else into the default one, and back by itself after the server restarts.
// pw-record takes what reaches a sink.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "PipeWireRenderer.h"
#include "SoundChecks.h"
#include "platform/linux/PulseTonePlayer.h"
#include "support/PipeWireSession.h"
#include "support/PulseDaemon.h"
#include "support/WaveFile.h"

namespace vocatra::extension {
namespace {

using namespace std::chrono_literals;
using checks::Peak;
using test::Contains;
using test::WaitUntil;

constexpr VidPid kChip{0xD5F2, 0x9001};
constexpr UsbIds kChipIds{kChip.VendorId, kChip.ProductId};
constexpr unsigned kRate = 48000;

// A quarter second of noise: heard from a side, it is much louder in the near ear.
test::Channels Noise() {
    std::vector<float> noise(kRate / 4);
    std::uint32_t state = 1;
    for (float& sample : noise) {
        state = state * 1664525u + 1013904223u;
        sample = 0.3f * (static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f);
    }
    return {noise};
}

// The bee's field: virtual 7.1 on, every icon at `angle` with gain 1.
ChipEffects AllIconsAt(float angle) {
    ChipEffects effects;
    effects.Virtual71 = true;
    std::fill_n(effects.Speakers.begin(), kFieldChannels, 1.0f);
    std::fill_n(effects.Speakers.begin() + kFieldChannels, kFieldChannels, angle);
    return effects;
}

float Rms(const std::vector<float>& ear, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t n = from; n < to; ++n) {
        sum += static_cast<double>(ear[n]) * ear[n];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

class TestToneRoutingTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready()) << session_.Problem();
        ASSERT_TRUE(session_.AddUsbSink("test-headset", "Test Headset", "0xd5f2", "0x9001"));
        test::WriteWave(tone_, Noise(), kRate);
    }

    // The sink the player's stream plays into and the stream's samples; empty while there is
    // no such stream.
    struct ToneStream {
        std::string Sink;
        std::string Samples;  // "float32le 1ch 48000Hz"
    };
    ToneStream Tone() {
        const std::string inputs = session_.Pactl({"list", "sink-inputs"});
        for (std::size_t at = inputs.find("Sink Input #"); at != std::string::npos;) {
            const std::size_t next = inputs.find("Sink Input #", at + 1);
            const std::string input = inputs.substr(at, next - at);
            at = next;
            if (!Contains(input, "media.name = \"Test tone\"")) {
                continue;
            }
            const auto field = [&input](const std::string& name) {
                const std::size_t start = input.find(name + ": ") + name.size() + 2;
                return input.substr(start, input.find('\n', start) - start);
            };
            ToneStream tone{"", field("Sample Specification")};
            for (const std::string& sink :
                 test::Lines(session_.Pactl({"list", "short", "sinks"}))) {
                if (sink.starts_with(field("Sink") + "\t")) {
                    tone.Sink = sink.substr(sink.find('\t') + 1);
                    tone.Sink.erase(tone.Sink.find('\t'));
                }
            }
            return tone;
        }
        return {};
    }

    // What reaches `sink` during `time`, both ears; `tick` runs every 15 ms meanwhile.
    test::Channels Record(
        const std::string& sink, std::chrono::milliseconds time,
        const std::function<void()>& tick = [] {}) {
        const auto out = session_.Folder() / "out.wav";
        std::filesystem::remove(out);
        test::ProgramRun record(session_.Folder(), "pw-record", "/usr/bin/pw-record",
                                {"--target", sink, "-P", "{ stream.capture.sink = true }", "--rate",
                                 "48000", "--channels", "2", "--format", "f32", out});
        std::this_thread::sleep_for(500ms);  // until the recording runs
        for (const auto until = std::chrono::steady_clock::now() + time;
             std::chrono::steady_clock::now() < until;) {
            tick();
            std::this_thread::sleep_for(15ms);
        }
        record.Signal(SIGINT);
        EXPECT_TRUE(record.Wait(10s)) << record.Err();
        auto ears = test::ReadWave(out);
        EXPECT_TRUE(ears && ears->size() == 2) << "no recording: " << record.Err();
        return ears && ears->size() == 2 ? *ears : test::Channels(2);
    }

    test::PipeWireSession session_;
    std::filesystem::path tone_ = session_.Folder() / "tone.wav";
    PulseTonePlayer player_;
};

TEST_F(TestToneRoutingTest, GoesRoundTheListenerThroughTheVirtualSinkAsTheBeeTurns) {
    ServiceLog log{false};
    const std::unique_ptr<PipeWireRenderer> renderer = PipeWireRenderer::Create(log);
    ASSERT_TRUE(renderer) << "the renderer did not reach PipeWire";
    renderer->ChipAdded(kChip);
    ASSERT_TRUE(session_.WaitForNode(VirtualSinkName(kChip)));

    ASSERT_TRUE(player_.PlayLooped(tone_, kChipIds).ok());
    ASSERT_TRUE(WaitUntil([&] { return Tone().Sink == VirtualSinkName(kChip); }));
    EXPECT_EQ(Tone().Samples, "float32le 8ch 48000Hz");

    // Twice round the listener, as the bee goes but faster.
    float angle = 0;
    const test::Channels ears = Record("test-headset", 2400ms, [&] {
        renderer->Apply(kChip, AllIconsAt(angle));
        angle = std::fmod(angle + std::numbers::pi_v<float> / 40, 2 * std::numbers::pi_v<float>);
    });
    ASSERT_GT(Peak(ears[0]) + Peak(ears[1]), 0.05f) << "nothing reached the chip's sink";
    // In twentieths of a second: one ear twice as loud as the other, now this one, now that.
    int windows = 0;
    int leftLouder = 0;
    int rightLouder = 0;
    constexpr std::size_t kWindow = kRate / 20;
    for (std::size_t from = 0; from + kWindow <= ears[0].size(); from += kWindow, ++windows) {
        const float left = Rms(ears[0], from, from + kWindow);
        const float right = Rms(ears[1], from, from + kWindow);
        leftLouder += left > 2 * right ? 1 : 0;
        rightLouder += right > 2 * left ? 1 : 0;
    }
    EXPECT_GE(leftLouder, windows / 5) << "of " << windows;
    EXPECT_GE(rightLouder, windows / 5) << "of " << windows;
}

TEST_F(TestToneRoutingTest, WithoutTheVirtualSinkGoesToTheChipsOwnSinkElseTheDefaultOne) {
    ASSERT_TRUE(session_.AddUsbSink("other-card", "Other Card", "0x1234", "0x5678"));
    session_.Pactl({"set-default-sink", "other-card"});
    const struct {
        UsbIds chip;
        const char* sink;
    } plays[] = {
        {{0xD5F2, 0x9002}, "other-card"},  // a chip without a sink of its own
        {kChipIds, "test-headset"},
    };
    for (const auto& play : plays) {
        SCOPED_TRACE(play.sink);
        ASSERT_TRUE(player_.PlayLooped(tone_, play.chip).ok());
        ASSERT_TRUE(WaitUntil([&] { return Tone().Sink == play.sink; }));
        EXPECT_EQ(Tone().Samples, "float32le 1ch 48000Hz") << "as the file is";
        const test::Channels ears = Record(play.sink, 600ms);
        EXPECT_GT(Peak(ears[0]), 0.1f);
        EXPECT_NEAR(Peak(ears[0]), Peak(ears[1]), 0.01f) << "the same in both ears";
    }
}

TEST_F(TestToneRoutingTest, ComesBackByItselfAfterTheSoundServerRestarts) {
    ASSERT_TRUE(player_.PlayLooped(tone_, kChipIds).ok());
    ASSERT_TRUE(WaitUntil([&] { return Tone().Sink == "test-headset"; }));

    ASSERT_TRUE(session_.Restart()) << session_.Problem();
    ASSERT_TRUE(session_.AddUsbSink("test-headset", "Test Headset", "0xd5f2", "0x9001"));
    ASSERT_TRUE(WaitUntil([&] { return Tone().Sink == "test-headset"; }));
    EXPECT_GT(Peak(Record("test-headset", 600ms)[0]), 0.1f);
}

}  // namespace
}  // namespace vocatra::extension
