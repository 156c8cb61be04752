// The extension service on real sockets, with the program's own channel client and with raw
// clients that misbehave; the present devices are a list.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <cmath>
#include <limits>

#include "DriverRequests.h"
#include "ServiceThread.h"
#include "common/LittleEndian.h"
#include "device/DriverChannel.h"
#include "platform/ExtensionControlCodes.h"
#include "platform/linux/ChannelWire.h"
#include "platform/linux/UnixChannelTransport.h"
#include "platform/linux/UnixSocketAddress.h"
#include "platform/sim/RecordingSleeper.h"
#include "platform/sim/SimDeviceTree.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;
using extension::ChipEffects;
using extension::RequestStatus;
using Bytes = std::vector<std::uint8_t>;

// Both D5F2 chips are in the fixture's device list, so the service serves each of them; the
// keyboard in the same list is left out.
constexpr VidPid kChip{0xD5F2, 0x9001};
constexpr VidPid kOtherChip{0xD5F2, 0x9002};

// Counts this process's open descriptors. The service runs as a thread of the same process, so the
// count also covers the service's own sockets. The iterator's own descriptor is in every count
// alike, so two counts can still be compared.
std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                      std::filesystem::directory_iterator{}));
}

// A client that speaks raw bytes to a socket.
class RawClient {
  public:
    // If connect fails, connected_ stays false and later sends and reads simply fail, so each case
    // asserts Connected() first.
    explicit RawClient(const std::filesystem::path& socket)
        : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const auto address = UnixSocketAddress(socket);
        connected_ = ::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&*address),
                               sizeof *address) == 0;
    }

    bool Connected() const { return connected_; }
    int Socket() const { return fd_.get(); }
    // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE, which
    // would end the whole test process; the result is deliberately discarded.
    void Send(const Bytes& bytes) {
        (void)!::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    // Everything the service sends until it closes; none when it has not closed within 10 s.
    std::optional<Bytes> ReadToEnd() {
        // Each wait for data gets a fresh 10 s, so a service that keeps trickling bytes is read
        // for as long as it keeps sending.
        Bytes all;
        for (;;) {
            pollfd ready{fd_.get(), POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0) {
                return std::nullopt;
            }
            std::uint8_t chunk[256];
            const ssize_t got = ::recv(fd_.get(), chunk, sizeof chunk, 0);
            // recv returns 0 when the service closes and less than 0 on error; both end the read
            // with what was gathered, possibly empty.
            if (got <= 0) {
                return all;
            }
            all.insert(all.end(), chunk, chunk + got);
        }
    }

  private:
    UniqueFd fd_;
    bool connected_ = false;
};

// The capacity is the reply room the client offers: a state read offering only 4 bytes is refused
// with NoRoom.
Bytes Request(std::uint32_t code, const Bytes& input, std::uint32_t capacity = 0) {
    return EncodeChannelRequest(code, input, capacity);
}

Bytes U32(std::uint32_t value) {
    Bytes bytes(4);
    PutU32(bytes, 0, value);
    return bytes;
}

// 72 bytes, the length the service accepts (71 is refused as WrongLength); the mark, enable flag
// and gain sit in the first 12 bytes and the rest stays zero. The gain goes in as its raw bits, so
// NaN and infinity reach the service unchanged.
Bytes SpeakerInput(std::uint32_t mark, std::uint32_t enable, float gain) {
    Bytes bytes(72);
    PutU32(bytes, 0, mark);
    PutU32(bytes, 4, enable);
    PutU32(bytes, 8, std::bit_cast<std::uint32_t>(gain));
    return bytes;
}

// The 8-byte exchange input holds a 16-bit layout at offset 0 and a 16-bit selector at offset 2;
// the other 4 bytes stay zero.
Bytes Exchange(std::uint16_t layout, std::uint16_t selector) {
    Bytes bytes(8);
    PutU16(bytes, 0, layout);
    PutU16(bytes, 2, selector);
    return bytes;
}

class ExtensionServiceTest : public testing::Test {
  protected:
    ExtensionServiceTest() {
        // The D5F2:9001 chip shows two interfaces, yet the service lists it once; D5F2:9003 is
        // absent, so no socket exists for it.
        tree_.Ids = {
            u"USB\\VID_046D&PID_C52B&REV_1211&MI_00", u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00",
            u"USB\\VID_D5F2&PID_9001&REV_0100&MI_01", u"USB\\VID_D5F2&PID_9002&REV_0100&MI_00"};
    }

    // EXPECT, not ASSERT, because a fatal assertion cannot return a value; a failed probe is
    // reported and the channel is returned anyway.
    DriverChannel Channel(VidPid chip) {
        DriverChannel channel(transport_, sleeper_);
        EXPECT_EQ(channel.ProbeDriverChannel(chip.VendorId, chip.ProductId), 0);
        return channel;
    }

    test::ServiceFolders folders_;
    sim::SimDeviceTree tree_;
    // Each request through this transport must be answered within 1000 ms.
    UnixChannelTransport transport_{folders_.Runtime(), 1000ms};
    sim::RecordingSleeper sleeper_;
};

TEST_F(ExtensionServiceTest, TheProgramsRequestsRoundTripAndEachChipKeepsWhatItWasSent) {
    test::ServiceThread service(folders_, tree_, nullptr);
    EXPECT_EQ(service.Recorder.Chips(), (std::vector<VidPid>{kChip, kOtherChip}));
    DriverChannel channel = Channel(kChip);

    std::uint32_t state = 99;
    EXPECT_EQ(channel.DriverReadState(state), 0);
    EXPECT_EQ(state, 0u);
    std::uint32_t value = 0;
    EXPECT_EQ(channel.DriverExchangeValue(0, value), 0);
    EXPECT_EQ(value, extension::kInterfaceVersion);

    SpeakerVector speakers{};
    for (std::size_t i = 0; i < speakers.size(); ++i) {
        // Distinct values in every slot show each float landing in its place: slots 0 to 7 hold 0,
        // 0.125, … 0.875; slot 8 holds -3.14159 + 8 = 4.85841.
        speakers[i] = i < 8 ? 0.125f * static_cast<float>(i) : -3.14159f + static_cast<float>(i);
    }
    EXPECT_EQ(channel.SendSpeakerVector(1, speakers), 0);
    EXPECT_EQ(channel.SetEnvironment(4), 0);
    // SetEnvironment only stages the room; CommitEnvironment(1) brings it into effect.
    EXPECT_EQ(service.Recorder.EffectsOf(kChip)->Environment, 0u) << "in effect before the commit";
    EXPECT_EQ(channel.CommitEnvironment(1), 0);
    EXPECT_EQ(service.Recorder.EffectsOf(kChip), (ChipEffects{4, true, speakers}));
    EXPECT_EQ(channel.DriverReadState(state), 0);
    // State 4 << kStateEnvironmentShift | kStateVirtual71: the committed room 4 plus the flag set
    // by the enabled speaker vector.
    EXPECT_EQ(state, 4u << extension::kStateEnvironmentShift | extension::kStateVirtual71);

    // A refused request returns 2, and the commit that follows keeps room 4.
    EXPECT_EQ(channel.SetEnvironment(5), 2);  // no such room: refused, nothing changes
    EXPECT_EQ(channel.CommitEnvironment(1), 0);
    EXPECT_EQ(service.Recorder.EffectsOf(kChip)->Environment, 4u);

    // The sequence that starts the channel after an arrival turns the field off.
    channel.InitDriverChannel(SpeakerVector{});
    // The start sequence keeps the committed room 4 but sends a disabled, zeroed speaker vector.
    EXPECT_EQ(service.Recorder.EffectsOf(kChip), (ChipEffects{4, false, SpeakerVector{}}));
    EXPECT_EQ(service.Recorder.EffectsOf(kOtherChip), ChipEffects{}) << "the other chip untouched";

    DriverChannel unserved(transport_, sleeper_);
    // No socket exists for 9003, so the probe returns 1.
    EXPECT_EQ(unserved.ProbeDriverChannel(0xD5F2, 0x9003), 1);
}

TEST_F(ExtensionServiceTest, HostileClientsGetAFailingStatusOrAreClosedAndGoodOnesAreStillServed) {
    struct Case {
        const char* name;
        Bytes frame;
        std::optional<RequestStatus> status;  // none: closed without a reply
        bool closeSending = true;             // the client ends its side after the frame
    };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // Cut to 6 bytes, the frame ends inside its header, so the service never receives a whole
    // request.
    Bytes halfFrame = Request(kCodeSetEnvironment, U32(2));
    halfFrame.resize(6);
    const Case cases[] = {
        {"connects and leaves, as a probe", {}, std::nullopt},
        {"unknown code", Request(0x00223000, U32(1)), RequestStatus::UnknownCode},
        {"environment of 8 bytes", Request(kCodeSetEnvironment, Bytes(8)),
         RequestStatus::WrongLength},
        {"speaker vector of 71 bytes", Request(kCodeSpeakerVector, Bytes(71)),
         RequestStatus::WrongLength},
        {"state read of 4 bytes", Request(kCodeReadState, U32(1), 8), RequestStatus::WrongLength},
        {"state read without room", Request(kCodeReadState, Bytes(8), 4), RequestStatus::NoRoom},
        {"environment 5", Request(kCodeSetEnvironment, U32(5)), RequestStatus::BadValue},
        {"commit of 2", Request(kCodeCommitEnvironment, U32(2)), RequestStatus::BadValue},
        {"enable 2", Request(kCodeSpeakerVector, SpeakerInput(0, 2, 1)), RequestStatus::BadValue},
        {"vector mark 1", Request(kCodeSpeakerVector, SpeakerInput(1, 1, 1)),
         RequestStatus::BadValue},
        {"gain not a number", Request(kCodeSpeakerVector, SpeakerInput(0, 1, nan)),
         RequestStatus::BadValue},
        {"infinite gain", Request(kCodeSpeakerVector, SpeakerInput(0, 1, inf)),
         RequestStatus::BadValue},
        {"selector 1", Request(kCodeExchangeValue, Exchange(1, 1), 8), RequestStatus::BadValue},
        {"exchange layout 2", Request(kCodeExchangeValue, Exchange(2, 0), 8),
         RequestStatus::BadValue},
        {"input length over the limit",
         {0x08, 0x20, 0x23, 0x08, 0xFF, 0xFF, 0xFF, 0xFF},
         RequestStatus::TooLong},
        {"half a frame, then leaves", halfFrame, std::nullopt},
        {"half a frame, then silence", halfFrame, std::nullopt, false},
        {"a good frame, then more",
         [] {
             Bytes b = Request(kCodeSetEnvironment, U32(1));
             // Forty extra bytes follow the frame; only the frame is answered, and the reply must
             // be exactly one header long.
             b.resize(b.size() + 40, 0xEE);
             return b;
         }(),
         RequestStatus::Ok, false},
    };
    test::ServiceThread service(folders_, tree_, nullptr, 300ms);
    // The count is taken with the service already listening, so returning to it shows that every
    // client connection was closed on the service's side too.
    const std::size_t descriptors = OpenDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(folders_.Socket("D5F2&9001"));
        ASSERT_TRUE(client.Connected());
        client.Send(c.frame);
        if (c.closeSending) {
            ::shutdown(client.Socket(), SHUT_WR);
        }
        const auto reply = client.ReadToEnd();
        ASSERT_TRUE(reply) << "the service did not close the connection";
        if (!c.status) {
            EXPECT_TRUE(reply->empty());
            continue;
        }
        // Every case expects a bare header: the status code, then a zero second word, because no
        // case here asks for output bytes.
        ASSERT_EQ(reply->size(), kChannelReplyHeaderSize);
        EXPECT_EQ(GetU32(*reply, 0), static_cast<std::uint32_t>(*c.status));
        EXPECT_EQ(GetU32(*reply, 4), 0u);
    }
    {
        // A client that never reads its reply and never leaves.
        RawClient deaf(folders_.Socket("D5F2&9001"));
        // A valid read is sent and never read, and the connection stays open while the channel
        // below is served.
        deaf.Send(Request(kCodeReadState, Bytes(8), 8));

        DriverChannel channel = Channel(kChip);
        std::uint32_t state = 99;
        EXPECT_EQ(channel.DriverReadState(state), 0);
        // State 0 even after the Ok SetEnvironment(1) above: that room was staged but never
        // committed.
        EXPECT_EQ(state, 0u) << "no refused request changed anything";
        EXPECT_EQ(service.Recorder.EffectsOf(kChip), ChipEffects{});
    }
    // The service closes connections on its own thread, so the count is polled for up to 5 s.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (OpenDescriptors() != descriptors && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(OpenDescriptors(), descriptors) << "the service kept a connection";
}

TEST_F(ExtensionServiceTest, AClientThatStallsDoesNotKeepOthersWaiting) {
    test::ServiceThread service(folders_, tree_, nullptr, 60s);
    RawClient stalled(folders_.Socket("D5F2&9001"));
    // Three bytes are less than a frame header, so this connection stalls mid-request for as long
    // as the test runs.
    stalled.Send({0x00, 0x20, 0x23});
    DriverChannel channel = Channel(kChip);
    for (int i = 0; i < 3; ++i) {
        // Each call must finish within the transport's 1000 ms timeout, so the stalled client
        // cannot delay it.
        EXPECT_EQ(channel.SetEnvironment(2), 0);  // each within the client's one second
    }
}

TEST_F(ExtensionServiceTest, PeersThatKeepEverySlotSilentDoNotLockThePanelOut) {
    test::ServiceThread service(folders_, tree_, nullptr, 60s);
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 40; ++i) {  // more than the slots; the rest wait in the queue
        silent.push_back(std::make_unique<RawClient>(folders_.Socket("D5F2&9001")));
    }
    // A 50 ms timeout: the panel's requests must be served at once, even while 40 silent peers are
    // connected.
    UnixChannelTransport transport(folders_.Runtime(), 50ms);
    DriverChannel channel(transport, sleeper_);
    ASSERT_EQ(channel.ProbeDriverChannel(kChip.VendorId, kChip.ProductId), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(channel.SetEnvironment(2), 0);
    }
}

}  // namespace
}  // namespace vocatra
