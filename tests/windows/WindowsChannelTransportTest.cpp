/*
 * Tests WindowsChannelTransport through DriverChannel with the system calls replaced by
 * ScriptedChannelCalls. That class records each open, control and close as a line of text and
 * answers from its Opens and Answer fields. The transport is expected to open the extension's
 * device name for each request, make one control call and close the handle. The tests therefore
 * compare the recorded lines and the status DriverChannel returns. Two further tests use the real
 * system calls: the extension's device does not open without its driver, and a device that opens
 * but is not the extension fails the request.
 */
#include "platform/windows/WindowsChannelTransport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "common/Text.h"
#include "device/DriverChannel.h"
#include "device/ProtocolTrace.h"
#include "platform/sim/RecordingSleeper.h"

namespace vocatra {
namespace {

using ::testing::ElementsAre;

// The channel's calls as a script: whether the open succeeds, and what the request answers;
// every call is written to `Calls`.
class ScriptedChannelCalls final : public ChannelCalls {
  public:
    std::optional<SystemHandle> Open(std::u16string_view path) override {
        Calls.push_back("open " + Utf16ToUtf8(path));
        // Every successful open returns handle 9, which the expected close lines name.
        return Opens ? std::optional<SystemHandle>(9) : std::nullopt;
    }
    void Close(SystemHandle handle) override { Calls.push_back("close " + std::to_string(handle)); }
    std::optional<std::uint32_t> Control(SystemHandle handle, std::uint32_t code,
                                         std::span<const std::uint8_t> input,
                                         std::span<std::uint8_t> output) override {
        char head[48];
        std::snprintf(head, sizeof head, "control %u %08X ", unsigned(handle), code);
        Calls.push_back(head + HexBytes(input) + " into " + std::to_string(output.size()));
        if (!Answer) {
            return std::nullopt;
        }
        // Copies at most the output size but reports the answer's full size, so an answer longer
        // than the buffer is visible to the transport.
        std::memcpy(output.data(), Answer->data(), std::min(Answer->size(), output.size()));
        return static_cast<std::uint32_t>(Answer->size());
    }

    bool Opens = true;
    // By default opens succeed and each request succeeds with no bytes.
    std::optional<std::vector<std::uint8_t>> Answer = std::vector<std::uint8_t>{};
    std::vector<std::string> Calls;
};

class WindowsChannelTransportTest : public ::testing::Test {
  protected:
    std::shared_ptr<ScriptedChannelCalls> calls_ = std::make_shared<ScriptedChannelCalls>();
    // Declared after calls_ and before channel_, so each member is constructed from ones already
    // built.
    WindowsChannelTransport transport_{calls_};
    sim::RecordingSleeper sleeper_;
    DriverChannel channel_{transport_, sleeper_};
};

TEST_F(WindowsChannelTransportTest, TheProbeOpensTheExtensionsDeviceByItsName) {
    EXPECT_EQ(channel_.ProbeDriverChannel(0x1234, 0x00AB), 0);
    EXPECT_THAT(calls_->Calls,
                ElementsAre("open \\\\.\\Class#VocatraExtension&1234&00AB", "close 9"));

    calls_->Opens = false;
    EXPECT_EQ(channel_.ProbeDriverChannel(0xD5F2, 0x9001), 1);  // no driver
}

TEST_F(WindowsChannelTransportTest, EachRequestIsOneControlCallClosedRightAfter) {
    ASSERT_EQ(channel_.ProbeDriverChannel(0xD5F2, 0x9001), 0);
    calls_->Calls.clear();
    calls_->Answer = std::vector<std::uint8_t>{0, 0, 0, 0, 0x03, 0x01, 0, 0};
    std::uint32_t state = 0;
    EXPECT_EQ(channel_.DriverReadState(state), 0);
    // The answer's bytes 4 to 7, read little-endian, give the state: 03 01 00 00 is 0x0103.
    EXPECT_EQ(state, 0x0103u);
    calls_->Answer = std::vector<std::uint8_t>{};
    EXPECT_EQ(channel_.SetEnvironment(4), 0);
    // Each request is its own open, control and close, even on the same probed device.
    EXPECT_THAT(calls_->Calls,
                ElementsAre("open \\\\.\\Class#VocatraExtension&D5F2&9001",
                            "control 9 00223190 01 00 00 00 00 00 00 00 into 8", "close 9",
                            "open \\\\.\\Class#VocatraExtension&D5F2&9001",
                            "control 9 08232008 04 00 00 00 into 0", "close 9"));
}

TEST_F(WindowsChannelTransportTest, FailedOrOverlongAnswersFailTheRequest) {
    const struct {
        const char* Name;
        std::optional<std::vector<std::uint8_t>> Answer;
        int Status;
    } cases[] = {
        {"request failed", std::nullopt, 2},
        {"no bytes", std::vector<std::uint8_t>{}, 3},
        {"more than the buffer", std::vector<std::uint8_t>(9, 1), 2},
    };
    // An empty answer fails with status 3 rather than 2, and nine bytes are more than the answer
    // buffer holds, so that answer fails like a failed call.
    ASSERT_EQ(channel_.ProbeDriverChannel(0xD5F2, 0x9001), 0);
    for (const auto& c : cases) {
        calls_->Answer = c.Answer;
        calls_->Calls.clear();
        std::uint32_t value = 77;
        EXPECT_EQ(channel_.DriverExchangeValue(0, value), c.Status) << c.Name;
        // A failed request leaves the caller's value as it was.
        EXPECT_EQ(value, 77u) << c.Name;
        // The handle is closed whatever the request's outcome.
        EXPECT_EQ(calls_->Calls.back(), "close 9") << c.Name;
    }
}

TEST_F(WindowsChannelTransportTest, AConnectionCarriesOneRequest) {
    auto connection = transport_.Open(u"\\\\.\\Class#VocatraExtension&D5F2&9001");
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->Control(kCodeCommitEnvironment, {}, 0).has_value());
    // A second request on the same connection fails, and the handle is closed only once.
    EXPECT_EQ(connection->Control(kCodeCommitEnvironment, {}, 0), std::nullopt);
    EXPECT_EQ(std::count(calls_->Calls.begin(), calls_->Calls.end(), "close 9"), 1);
}

TEST_F(WindowsChannelTransportTest, NamesOtherThanADeviceNameAreNeverOpened) {
    for (const std::u16string_view name :
         {u"", u"\\\\.\\", u"Class#VocatraExtension&D5F2&9001", u"\\\\.\\C:\\Windows\\win.ini",
          u"\\\\.\\..\\pipe", u"\\\\?\\Class#VocatraExtension&D5F2&9001"}) {
        EXPECT_EQ(transport_.Open(name), nullptr) << Utf16ToUtf8(name);
    }
    EXPECT_TRUE(calls_->Calls.empty());
    EXPECT_EQ(channel_.CommitEnvironment(1), 1);  // before any probe
}

// Without the driver extension installed (as under Wine) its device does not open.
TEST(SystemChannelTransportTest, WithoutTheDriverTheDeviceDoesNotOpen) {
    WindowsChannelTransport transport;
    EXPECT_EQ(transport.Open(ExtensionDeviceName(0xD5F2, 0x9001)), nullptr);
    sim::RecordingSleeper sleeper;
    DriverChannel channel(transport, sleeper);
    EXPECT_EQ(channel.ProbeDriverChannel(0xD5F2, 0x9001), 1);
    EXPECT_EQ(channel.CommitEnvironment(1), 1);
}

// The null device opens but knows none of the extension's requests: the request fails.
TEST(SystemChannelTransportTest, ADeviceThatIsNotTheExtensionFailsTheRequest) {
    WindowsChannelTransport transport;
    auto connection = transport.Open(u"\\\\.\\NUL");
    ASSERT_NE(connection, nullptr);
    const std::uint8_t input[8] = {1};
    EXPECT_EQ(connection->Control(kCodeReadState, input, sizeof input), std::nullopt);
}

}  // namespace
}  // namespace vocatra
