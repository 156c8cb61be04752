/*
 * Builds and parses the channel's frames with the little-endian helpers. Requests and replies are
 * encoded whole into one buffer, while ChannelRequestReader collects a request across reads: it
 * keeps the bytes gathered so far in frame_, works out from the header how long the frame must be,
 * and fills request_ only once the frame is complete.
 */
#include "platform/linux/ChannelWire.h"

#include <algorithm>

#include "common/LittleEndian.h"

namespace vocatra {
namespace {

constexpr std::size_t kRequestHeaderSize = 8;  // code, input length
constexpr std::size_t kCapacitySize = 4;

}  // namespace

std::vector<std::uint8_t> EncodeChannelRequest(std::uint32_t code,
                                               std::span<const std::uint8_t> input,
                                               std::uint32_t outputCapacity) {
    std::vector<std::uint8_t> frame;
    frame.reserve(kRequestHeaderSize + input.size() + kCapacitySize);
    AppendU32(frame, code);
    AppendU32(frame, static_cast<std::uint32_t>(input.size()));
    frame.insert(frame.end(), input.begin(), input.end());
    AppendU32(frame, outputCapacity);
    return frame;
}

std::vector<std::uint8_t> EncodeChannelReply(std::uint32_t status,
                                             std::span<const std::uint8_t> output) {
    std::vector<std::uint8_t> frame;
    frame.reserve(kChannelReplyHeaderSize + output.size());
    AppendU32(frame, status);
    AppendU32(frame, static_cast<std::uint32_t>(output.size()));
    frame.insert(frame.end(), output.begin(), output.end());
    return frame;
}

ChannelReplyHeader DecodeChannelReplyHeader(
    std::span<const std::uint8_t, kChannelReplyHeaderSize> bytes) {
    return {GetU32(bytes, 0), GetU32(bytes, 4)};
}

ChannelRequestReader::Progress ChannelRequestReader::Feed(std::span<const std::uint8_t> bytes,
                                                          std::size_t& used) {
    used = 0;
    // Each turn first works out the full frame length: 8 header bytes until the header is in, then
    // header plus input plus the 4-byte capacity, so an input length of 10 wants 8 + 10 + 4 = 22
    // bytes.
    for (;;) {
        std::size_t wanted = kRequestHeaderSize;
        if (frame_.size() >= kRequestHeaderSize) {
            const std::uint32_t inputLength = GetU32(frame_, 4);
            // Checked before any input is taken, so an oversized announcement never grows the
            // buffer.
            if (inputLength > kChannelMaxInput) {
                return Progress::TooLong;
            }
            wanted += inputLength + kCapacitySize;
        }
        // The frame is unpacked as code, input between header and capacity, and capacity from the
        // last four bytes; a further Feed after Complete finds the frame whole again and returns
        // Complete without taking bytes.
        if (frame_.size() == wanted && wanted > kRequestHeaderSize) {
            request_.Code = GetU32(frame_, 0);
            request_.Input.assign(frame_.begin() + kRequestHeaderSize,
                                  frame_.end() - kCapacitySize);
            request_.OutputCapacity = GetU32(frame_, frame_.size() - kCapacitySize);
            return Progress::Complete;
        }
        // Only what the current step still lacks is taken, so the bytes of a later frame stay in
        // `bytes` and `used` stops short of them; take is 0 only once `bytes` is used up.
        const std::size_t take = std::min(wanted - frame_.size(), bytes.size() - used);
        if (take == 0) {
            return Progress::NeedMore;
        }
        frame_.insert(frame_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(used),
                      bytes.begin() + static_cast<std::ptrdiff_t>(used + take));
        used += take;
    }
}

}  // namespace vocatra
