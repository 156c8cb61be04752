/*
 * Reads the request without blocking, feeding each chunk to the reader until it reports complete,
 * too long or a closed peer. `Reply` switches the wanted poll events from input to output and
 * sends what fits. The caller then calls `ContinueReply` each time the socket becomes writable.
 */
#include "ClientConnection.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace vocatra::extension {

short ClientConnection::Events() const {
    // Once a reply has started, input is no longer watched.
    return replying_ ? POLLOUT : POLLIN;
}

ClientConnection::Received ClientConnection::Receive() {
    for (;;) {
        std::uint8_t bytes[512];
        const ssize_t got = ::recv(socket_.get(), bytes, sizeof bytes, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Received::Waiting;
        }
        if (got <= 0) {
            // A return of 0 (orderly close) or any other error ends the read. Whether the reader
            // has seen bytes decides between a probe and a broken request.
            return reader_.Started() ? Received::ClosedMidway : Received::ClosedEmpty;
        }
        std::size_t used = 0;
        // `used` is not consulted, so bytes past the end of the request are dropped.
        switch (reader_.Feed({bytes, static_cast<std::size_t>(got)}, used)) {
            case ChannelRequestReader::Progress::NeedMore:
                break;
            case ChannelRequestReader::Progress::Complete:
                return Received::Request;  // anything sent after the request is not read
            case ChannelRequestReader::Progress::TooLong:
                return Received::TooLong;
        }
    }
}

bool ClientConnection::Reply(std::vector<std::uint8_t> frame) {
    reply_ = std::move(frame);
    sent_ = 0;
    replying_ = true;
    return ContinueReply();
}

bool ClientConnection::ContinueReply() {
    while (sent_ < reply_.size()) {
        const ssize_t sent = ::send(socket_.get(), reply_.data() + sent_, reply_.size() - sent_,
                                    MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return false;
        }
        if (sent <= 0) {
            // A send error other than EAGAIN or EINTR counts as done. MSG_NOSIGNAL turns a closed
            // peer into an error return instead of a SIGPIPE.
            return true;  // the peer is gone; nothing more to do for it
        }
        sent_ += static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace vocatra::extension
