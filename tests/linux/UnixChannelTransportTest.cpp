/*
 * Runs DriverChannel over UnixChannelTransport against a test ExtensionServer listening on a Unix
 * socket inside a temp folder's "vocatra" subfolder. The fixture makes that subfolder mode 0700
 * and builds the socket path from the two ids. It wires the channel to a RecordingSleeper, so its
 * waits can be checked. The tests check requests and replies, how a misbehaving server turns into
 * status codes, refusal when the folder is not private or there is no runtime folder, and which
 * device names map to socket paths.
 */
#include "platform/linux/UnixChannelTransport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ExtensionServer.h"
#include "device/DriverChannel.h"
#include "platform/sim/RecordingSleeper.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;
using Behaviour = test::ExtensionServer::Behaviour;

class UnixChannelTransportTest : public testing::Test {
  protected:
    UnixChannelTransportTest() {
        // Mode 0700 matters: after a chmod to 0755 the probe fails.
        std::filesystem::create_directory(folder_ / "vocatra");
        ::chmod((folder_ / "vocatra").c_str(), 0700);
    }

    std::filesystem::path Socket() const {
        // The socket file carries the device name that follows the "\\\\.\\" prefix, as SocketPath
        // maps it.
        return folder_ / "vocatra" / "Class#VocatraExtension&D5F2&9001";
    }

    int Probe() { return channel_.ProbeDriverChannel(0xD5F2, 0x9001); }

    test::TempFolder folder_;
    sim::VirtualExtension extension_{u"unused: the server answers whatever reaches it"};
    UnixChannelTransport transport_{folder_.path(), 1000ms};
    sim::RecordingSleeper sleeper_;
    DriverChannel channel_{transport_, sleeper_};
};

TEST_F(UnixChannelTransportTest, RequestsTravelToTheExtensionAndRepliesComeBack) {
    test::ExtensionServer server(Socket(), extension_, Behaviour::Answer);
    ASSERT_EQ(Probe(), 0);
    extension_.ExchangeValue = 0xCAFE;
    std::uint32_t value = 3;
    EXPECT_EQ(channel_.DriverExchangeValue(7, value), 0);
    EXPECT_EQ(value, 0xCAFEu);
    EXPECT_EQ(channel_.SetEnvironment(4), 0);
    EXPECT_EQ(channel_.SendSpeakerVector(1, SpeakerVector{}), 0);
    // Three requests reached the extension: the exchange, the environment and the speaker vector.
    ASSERT_EQ(extension_.Requests.size(), 3u);
    EXPECT_EQ(extension_.Requests[0].Input, (std::vector<std::uint8_t>{1, 0, 7, 0, 3, 0, 0, 0}));
    EXPECT_EQ(extension_.Requests[0].OutputCapacity, 8u);
    EXPECT_EQ(extension_.Environment, 4u);
    EXPECT_EQ(extension_.Requests[2].Input.size(), 72u);

    extension_.FailRequests = true;  // the extension answers with a failing status
    // A failing status from the extension comes back as 2.
    EXPECT_EQ(channel_.CommitEnvironment(1), 2);
}

TEST_F(UnixChannelTransportTest, MisbehavingExtensionsEndInTheRequestStatuses) {
    struct Case {
        Behaviour behaviour;
        int probe;
        int request;
    };
    // A server that never accepts fails the probe with 1. Garbage, short or missing replies let
    // the probe pass but fail the request with 2.
    const Case cases[] = {
        {Behaviour::Garbage, 0, 2},
        {Behaviour::CutShort, 0, 2},
        {Behaviour::NeverAnswers, 0, 2},
        {Behaviour::NeverAccepts, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.behaviour));
        // Removes the socket left by the previous case's server, so the new server can bind the
        // same path.
        std::filesystem::remove(Socket());
        test::ExtensionServer server(Socket(), extension_, c.behaviour);
        EXPECT_EQ(Probe(), c.probe);
        std::uint32_t state = 5;
        EXPECT_EQ(channel_.DriverReadState(state), c.request);
        // A failed read must leave the caller's value as it was.
        EXPECT_EQ(state, 5u);
    }
}

TEST_F(UnixChannelTransportTest, DoesNotOpenWithoutExtensionPrivateFolderOrRuntimeFolder) {
    EXPECT_EQ(Probe(), 1);  // no extension is listening
    test::ExtensionServer server(Socket(), extension_, Behaviour::Answer);
    EXPECT_EQ(Probe(), 0);
    ::chmod((folder_ / "vocatra").c_str(), 0755);
    EXPECT_EQ(Probe(), 1);
    // Only two 100 ms waits are recorded across the three probes, two of which failed.
    EXPECT_EQ(sleeper_.Sleeps, (std::vector<std::chrono::milliseconds>{100ms, 100ms}));

    // Without a runtime folder there is nowhere to look for a socket, so Open refuses.
    UnixChannelTransport nowhere(std::nullopt, 300ms);
    EXPECT_FALSE(nowhere.Open(u"\\\\.\\Class#VocatraExtension&D5F2&9001"));
}

TEST_F(UnixChannelTransportTest, MapsOnlyPlainDeviceNamesToSockets) {
    EXPECT_EQ(transport_.SocketPath(u"\\\\.\\Class#VocatraExtension&1234&00AB"),
              folder_ / "vocatra" / "Class#VocatraExtension&1234&00AB");
    // Refused names are: an empty name, one without the "\\\\.\\" prefix, an empty name after the
    // prefix, "..", and any name holding / or \.
    for (const std::u16string_view name : {u"", u"Class#VocatraExtension&1234&00AB", u"\\\\.\\",
                                           u"\\\\.\\..", u"\\\\.\\a/b", u"\\\\.\\a\\b"}) {
        EXPECT_FALSE(transport_.SocketPath(name));
    }
}

}  // namespace
}  // namespace vocatra
