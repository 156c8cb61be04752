/*
 * Tests DriverChannel against a simulated driver extension and a sleeper that records waits
 * instead of waiting. A probe builds the device path from the chip's two numbers and opens it, and
 * later requests go to that path. The simulation records each request's control code, input bytes
 * and output room, so the tests check the exact byte layout. Statuses are 0 on success, 1 when the
 * device is absent, 2 when a request fails and 3 when an exchange returns nothing.
 */
#include "device/DriverChannel.h"

#include <gtest/gtest.h>

#include <bit>

#include "platform/sim/RecordingSleeper.h"
#include "platform/sim/VirtualExtension.h"

namespace vocatra {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

class DriverChannelTest : public testing::Test {
  protected:
    // The only path this extension answers to; a probe with other numbers fails to open.
    sim::VirtualExtension extension_{u"\\\\.\\Class#VocatraExtension&1234&00AB"};
    sim::RecordingSleeper sleeper_;
    DriverChannel channel_{extension_, sleeper_};
};

// A probe that opens waits for nothing and sends nothing; one that fails waits once for 100 ms.
TEST_F(DriverChannelTest, ProbeNamesTheDeviceAfterTheChipAndWaitsOnlyWhenItFails) {
    EXPECT_EQ(channel_.ProbeDriverChannel(0x1234, 0x00AB), 0);
    EXPECT_EQ(channel_.DriverDevicePath(), u"\\\\.\\Class#VocatraExtension&1234&00AB");
    EXPECT_TRUE(sleeper_.Sleeps.empty());
    EXPECT_TRUE(extension_.Requests.empty());

    EXPECT_EQ(channel_.ProbeDriverChannel(0xD5F2, 0x9001), 1);
    EXPECT_EQ(extension_.Opens.back(), u"\\\\.\\Class#VocatraExtension&D5F2&9001");
    EXPECT_EQ(sleeper_.Sleeps, std::vector<std::chrono::milliseconds>{100ms});
}

TEST_F(DriverChannelTest, RequestsBeforeAnyProbeDoNotOpen) {
    std::uint32_t state = 7;
    EXPECT_EQ(channel_.DriverReadState(state), 1);
    EXPECT_EQ(state, 7u);
    // Before any probe the channel tries an empty path, fails with 1 and leaves the state alone.
    EXPECT_EQ(extension_.Opens, std::vector<std::u16string>{u""});
}

TEST_F(DriverChannelTest, EnvironmentChoiceSendsTheNumberThenTheCommit) {
    ASSERT_EQ(channel_.ProbeDriverChannel(0x1234, 0x00AB), 0);
    EXPECT_EQ(channel_.SetEnvironment(4), 0);
    EXPECT_EQ(channel_.CommitEnvironment(1), 0);
    ASSERT_EQ(extension_.Requests.size(), 2u);
    EXPECT_EQ(extension_.Requests[0].Code, 0x08232008u);
    // The number goes in four little-endian bytes, and no reply is asked for.
    EXPECT_EQ(extension_.Requests[0].Input, (Bytes{4, 0, 0, 0}));
    EXPECT_EQ(extension_.Requests[0].OutputCapacity, 0u);
    EXPECT_EQ(extension_.Requests[1].Code, 0x08232000u);
    EXPECT_EQ(extension_.Requests[1].Input, (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(extension_.Environment, 4u);
}

TEST_F(DriverChannelTest, SpeakerVectorCarriesTheEnableThenSixteenFloats) {
    ASSERT_EQ(channel_.ProbeDriverChannel(0x1234, 0x00AB), 0);
    SpeakerVector vector{};
    for (std::size_t i = 0; i < vector.size(); ++i) {
        vector[i] = 0.25f * static_cast<float>(i) - 1.5f;
    }
    EXPECT_EQ(channel_.SendSpeakerVector(0, vector), 0);
    const Bytes& input = extension_.Requests.at(0).Input;
    // 72 bytes: 8 bytes led by the enable value, all zero here for 0, then sixteen 4-byte floats.
    ASSERT_EQ(input.size(), 72u);
    EXPECT_EQ(extension_.Requests[0].Code, 0x00223140u);
    EXPECT_EQ(Bytes(input.begin(), input.begin() + 8), Bytes(8, 0));
    for (std::size_t i = 0; i < vector.size(); ++i) {
        const auto bits = std::bit_cast<std::uint32_t>(vector[i]);
        // Each float is little-endian: its low byte comes first and its high byte fourth.
        EXPECT_EQ(input[8 + 4 * i], bits & 0xFF);
        EXPECT_EQ(input[11 + 4 * i], bits >> 24);
    }
}

TEST_F(DriverChannelTest, ExchangeAndStateReadShareOneBufferForInputAndOutput) {
    ASSERT_EQ(channel_.ProbeDriverChannel(0x1234, 0x00AB), 0);
    extension_.ExchangeValue = 0x01020304;
    extension_.State = 9;
    std::uint32_t value = 0xA0B0C0D0;
    EXPECT_EQ(channel_.DriverExchangeValue(0x0102, value), 0);
    EXPECT_EQ(value, 0x01020304u);
    // The input holds 1 and the selector as two little-endian 16-bit numbers, then the value in
    // four little-endian bytes; the reply comes back into the same 8 bytes.
    EXPECT_EQ(extension_.Requests[0].Input, (Bytes{1, 0, 2, 1, 0xD0, 0xC0, 0xB0, 0xA0}));
    EXPECT_EQ(extension_.Requests[0].OutputCapacity, 8u);
    std::uint32_t state = 0;
    EXPECT_EQ(channel_.DriverReadState(state), 0);
    EXPECT_EQ(state, 9u);
    EXPECT_EQ(extension_.Requests[1].Input, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DriverChannelTest, FailuresGiveTheirStatusesAndLeaveOutputsAlone) {
    ASSERT_EQ(channel_.ProbeDriverChannel(0x1234, 0x00AB), 0);
    extension_.ExchangeReturnsNothing = true;
    std::uint32_t value = 5;
    EXPECT_EQ(channel_.DriverExchangeValue(0, value), 3);
    EXPECT_EQ(value, 5u);

    const SpeakerVector vector{};
    // First the device is present but every request fails, giving 2; then it is absent, giving 1.
    // Each time the outputs keep their values.
    for (const bool absent : {false, true}) {
        extension_.FailRequests = !absent;
        extension_.Present = !absent;
        const int expected = absent ? 1 : 2;
        std::uint32_t state = 5;
        EXPECT_EQ(channel_.DriverExchangeValue(0, value), expected);
        EXPECT_EQ(channel_.DriverReadState(state), expected);
        EXPECT_EQ(channel_.SendSpeakerVector(1, vector), expected);
        EXPECT_EQ(channel_.SetEnvironment(0), expected);
        EXPECT_EQ(channel_.CommitEnvironment(1), expected);
        EXPECT_EQ(value, 5u);
        EXPECT_EQ(state, 5u);
    }
}

TEST_F(DriverChannelTest, InitSendsStateReadDisabledVectorAndExchangeOfSelectorZero) {
    ASSERT_EQ(channel_.ProbeDriverChannel(0x1234, 0x00AB), 0);
    SpeakerVector vector{};
    vector[15] = 2.0f;
    channel_.InitDriverChannel(vector);
    ASSERT_EQ(extension_.Requests.size(), 3u);
    EXPECT_EQ(extension_.Requests[0].Code, 0x00223190u);
    EXPECT_EQ(extension_.Requests[1].Code, 0x00223140u);
    // The vector is sent disabled.
    EXPECT_EQ(extension_.Requests[1].Input[4], 0);
    // 2.0f is 0x40000000, so its last byte is 0x40.
    EXPECT_EQ(extension_.Requests[1].Input[71], 0x40);  // 2.0f, last byte
    EXPECT_EQ(extension_.Requests[2].Code, 0x00223028u);
    EXPECT_EQ(extension_.Requests[2].Input, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace vocatra
