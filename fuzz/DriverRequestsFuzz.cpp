// The extension service's side of the channel on arbitrary bytes from a client: frames gathered
// in pieces of every size, each complete request answered by one chip's driver state. A reply
// never exceeds what the client has room for, and the state stays within its ranges.
#include <cstdint>
#include <span>

#include "DriverRequests.h"
#include "EffectRecorder.h"
#include "FuzzFail.h"
#include "platform/linux/ChannelWire.h"

using vocatra::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vocatra::ChannelRequestReader;
    vocatra::extension::EffectRecorder recorder;
    const vocatra::VidPid chip{0xD5F2, 0x9001};
    vocatra::extension::DriverRequests requests(chip, recorder);
    std::span<const std::uint8_t> bytes(data, size);
    // The first byte picks the size of the pieces, as the socket may cut them.
    const std::size_t piece = size > 0 ? 1 + data[0] % 17 : 1;
    ChannelRequestReader reader;
    while (!bytes.empty()) {
        std::size_t used = 0;
        const auto progress = reader.Feed(bytes.first(std::min(piece, bytes.size())), used);
        bytes = bytes.subspan(used);
        if (progress == ChannelRequestReader::Progress::TooLong) {
            break;
        }
        if (progress == ChannelRequestReader::Progress::Complete) {
            const vocatra::ChannelRequest& request = reader.Request();
            const auto reply = requests.Answer(request.Code, request.Input, request.OutputCapacity);
            if (reply.Output.size() > request.OutputCapacity) {
                Fail("a reply larger than the client's room");
            }
            if (reply.Status != vocatra::extension::RequestStatus::Ok && !reply.Output.empty()) {
                Fail("a failed request with output");
            }
            if (requests.Effects().Environment >= vocatra::extension::kEnvironmentCount) {
                Fail("an environment out of range took effect");
            }
            reader = ChannelRequestReader();
        } else if (used == 0) {
            break;
        }
    }
    return 0;
}
