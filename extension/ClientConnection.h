#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "app/DeviceSearch.h"
#include "platform/linux/ChannelWire.h"
#include "platform/linux/UniqueFd.h"

namespace vocatra::extension {

// One connection to a chip's socket: it gathers one request and takes one reply, without ever
// blocking, and ends at its deadline whatever the peer does.
class ClientConnection {
  public:
    using Clock = std::chrono::steady_clock;

    enum class Received {
        Waiting,       // more of the request is to come
        Request,       // the request is complete: Request()
        TooLong,       // the frame announces more input than the channel allows
        ClosedEmpty,   // the peer left without sending anything, as a probe does
        ClosedMidway,  // the peer left (or failed) with the request unfinished
    };

    ClientConnection(UniqueFd socket, VidPid chip, Clock::time_point deadline)
        : socket_(std::move(socket)), chip_(chip), deadline_(deadline) {}

    int Socket() const { return socket_.get(); }
    VidPid Chip() const { return chip_; }
    Clock::time_point Deadline() const { return deadline_; }
    // What to wait for: the rest of the request, or room for the rest of the reply.
    short Events() const;

    // Takes the bytes that have arrived.
    Received Receive();
    const ChannelRequest& Request() const { return reader_.Request(); }

    // Sends the reply as far as the socket takes it now; true once the connection is done
    // (everything sent, or the peer gone), false while the rest waits for room.
    bool Reply(std::vector<std::uint8_t> frame);
    bool ContinueReply();

  private:
    UniqueFd socket_;
    VidPid chip_;
    Clock::time_point deadline_;
    ChannelRequestReader reader_;
    std::vector<std::uint8_t> reply_;
    std::size_t sent_ = 0;
    bool replying_ = false;
};

}  // namespace vocatra::extension
