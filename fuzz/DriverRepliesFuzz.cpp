// The program's side of the driver channel on arbitrary replies from the extension: every
// operation of the channel, traced, each over a real socket whose peer has already written its
// reply and gone. The statuses stay the documented ones, never a crash.
#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <span>

#include "FuzzFail.h"
#include "device/DriverChannel.h"
#include "device/ProtocolTrace.h"
#include "platform/linux/UnixChannelTransport.h"
#include "platform/sim/RecordingSleeper.h"

namespace {

// Hands out the input's replies in turn: a length byte, then that many bytes of reply (or what
// is left). A length byte of 255 is a device that does not open.
class ScriptedTransport final : public vocatra::ChannelTransport {
  public:
    explicit ScriptedTransport(std::span<const std::uint8_t> script) : script_(script) {}

    std::unique_ptr<vocatra::ChannelConnection> Open(std::u16string_view) override {
        std::size_t length = 0;
        if (!script_.empty()) {
            length = script_[0];
            script_ = script_.subspan(1);
        }
        if (length == 255) {
            return nullptr;
        }
        const auto reply = script_.first(std::min(length, script_.size()));
        script_ = script_.subspan(reply.size());
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            vocatra::fuzz::Fail("no socket pair");
        }
        // The extension's end stays open until the next request, so that the request can be
        // sent; a reply fits the socket's buffer, so it is written whole at once.
        extension_ = vocatra::UniqueFd(ends[1]);
        if (!reply.empty() && ::send(extension_.get(), reply.data(), reply.size(), MSG_NOSIGNAL) !=
                                  static_cast<ssize_t>(reply.size())) {
            vocatra::fuzz::Fail("the reply did not fit the socket");
        }
        ::shutdown(extension_.get(), SHUT_WR);
        return vocatra::ChannelConnectionOn(vocatra::UniqueFd(ends[0]), std::chrono::seconds(1));
    }

  private:
    std::span<const std::uint8_t> script_;
    vocatra::UniqueFd extension_;
};

void Expect(int status, int highest) {
    if (status < 0 || status > highest) {
        vocatra::fuzz::Fail("a status the channel does not document");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptedTransport extension({data, size});
    static vocatra::ProtocolTrace trace("/dev/null");
    vocatra::TracingChannelTransport traced(extension, trace);
    vocatra::sim::RecordingSleeper sleeper;
    vocatra::DriverChannel channel(traced, sleeper);

    Expect(channel.ProbeDriverChannel(0xD5F2, 0x9001), 1);
    std::uint32_t state = 0;
    Expect(channel.DriverReadState(state), 2);
    std::uint32_t value = 7;
    Expect(channel.DriverExchangeValue(0, value), 3);
    Expect(channel.SendSpeakerVector(1, vocatra::SpeakerVector{}), 2);
    Expect(channel.SetEnvironment(3), 2);
    Expect(channel.CommitEnvironment(1), 2);
    channel.InitDriverChannel(vocatra::SpeakerVector{});
    return 0;
}
