// The chip's microphone on PipeWire's pulse server, with the session's own device spelling of
// the IDs ("0xd5f2"): a null source of PipeWire's in the chip's place.

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>

#include "platform/linux/PulseMicrophone.h"
#include "support/PipeWireSession.h"
#include "support/PulseDaemon.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;
using test::Contains;

constexpr UsbIds kChip{0xD5F2, 0x9001};

MicReply Ask(MicEndpoint& endpoint, MicOperation operation, std::int32_t value = 0) {
    endpoint.Send({operation, kChip, value});
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        pollfd wake{endpoint.Wakeup().Descriptor(), POLLIN, 0};
        ::poll(&wake, 1, 100);
        if (const std::vector<MicReply> replies = endpoint.TakeReplies(); !replies.empty()) {
            return replies.front();
        }
    }
    return {operation, MicStatus::TimedOut, -1};
}

class PipeWireMicrophoneTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready()) << session_.Problem();
        ASSERT_TRUE(session_.AddUsbSource("chip_mic", "Headset microphone", "0xd5f2", "0x9001"));
        ASSERT_TRUE(test::WaitUntil([&] {
            return Contains(session_.Pactl({"list", "short", "sources"}), "chip_mic");
        }));
    }

    test::PipeWireSession session_;
    std::unique_ptr<PulseMicrophone> mic_ = std::make_unique<PulseMicrophone>();
};

TEST_F(PipeWireMicrophoneTest, GainMuteTheLevelStreamAndListening) {
    for (const std::int32_t percent : {33, 75}) {
        EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::WriteGain, percent).Status, MicStatus::Done);
        EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadGain).Value, percent);
    }
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::WriteMute, 1).Status, MicStatus::Done);
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadMute).Value, 1);
    EXPECT_EQ(Ask(mic_->Endpoint, MicOperation::ReadBoost).Status, MicStatus::NoControl);

    // The level meter's stream is made; a null source of PipeWire's drives no graph, so
    // nothing is recorded from it.
    mic_->Capture.Open(kChip);
    EXPECT_TRUE(test::WaitUntil([&] {
        return Contains(session_.Pactl({"list", "source-outputs"}),
                        "media.name = \"Microphone level\"");
    }));
    mic_->Capture.Close();

    mic_->Listen.SetListening(kChip, true);
    EXPECT_TRUE(test::WaitUntil([&] {
        return Contains(session_.Pactl({"list", "short", "modules"}), "vocatra.listen");
    }));
    mic_.reset();
    EXPECT_FALSE(Contains(session_.Pactl({"list", "short", "modules"}), "vocatra.listen"));
}

}  // namespace
}  // namespace vocatra
