#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vocatra {

// The driver channel's frames on a Unix stream socket, one request a connection, all integers
// little-endian:
//   request: u32 control code, u32 input length, input bytes, u32 output capacity
//   reply:   u32 status (0 = success), u32 output length, output bytes
// Both ends, the program's client and the extension service, speak it through this file.

// No request of the channel comes near these; larger frames are refused by either end.
inline constexpr std::uint32_t kChannelMaxInput = 4096;
inline constexpr std::uint32_t kChannelMaxOutput = 4096;
inline constexpr std::size_t kChannelReplyHeaderSize = 8;

struct ChannelRequest {
    std::uint32_t Code = 0;
    std::vector<std::uint8_t> Input;
    std::uint32_t OutputCapacity = 0;
};

struct ChannelReplyHeader {
    std::uint32_t Status = 0;
    std::uint32_t OutputLength = 0;
};

std::vector<std::uint8_t> EncodeChannelRequest(std::uint32_t code,
                                               std::span<const std::uint8_t> input,
                                               std::uint32_t outputCapacity);
std::vector<std::uint8_t> EncodeChannelReply(std::uint32_t status,
                                             std::span<const std::uint8_t> output);
ChannelReplyHeader DecodeChannelReplyHeader(
    std::span<const std::uint8_t, kChannelReplyHeaderSize> bytes);

// Gathers one request from the bytes as they arrive, however they are cut.
class ChannelRequestReader {
  public:
    enum class Progress { NeedMore, Complete, TooLong };

    // Takes what the request still needs of `bytes` (the rest is left; `used` says how much
    // was taken). TooLong: the header announces more input than the channel allows.
    Progress Feed(std::span<const std::uint8_t> bytes, std::size_t& used);

    // True once any byte arrived.
    bool Started() const { return !frame_.empty(); }
    const ChannelRequest& Request() const { return request_; }

  private:
    std::vector<std::uint8_t> frame_;
    ChannelRequest request_;
};

}  // namespace vocatra
