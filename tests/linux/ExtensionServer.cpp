/*
 * Stands in for the driver extension on a Unix stream socket for tests. The constructor binds and
 * listens, then either fills the backlog and stops, or opens a stop pipe and starts a thread
 * running Serve. Serve waits on the listener and the stop pipe and accepts clients one at a time.
 * Handle gathers one framed request with ChannelRequestReader and replies as the Behaviour says.
 * The destructor writes to the stop pipe and joins; the same byte also cuts short the NeverAnswers
 * wait.
 */
#include "ExtensionServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/linux/ChannelWire.h"

namespace vocatra::test {
namespace {

// One send whose result is dropped; MSG_NOSIGNAL keeps a client that already closed from raising
// SIGPIPE in the test process.
void WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// The copy stops one byte short of sun_path, so the zeroed address always ends in a terminator;
// longer paths are cut.
sockaddr_un AddressOf(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    return address;
}

}  // namespace

ExtensionServer::ExtensionServer(const std::filesystem::path& socket,
                                 sim::VirtualExtension& extension, Behaviour behaviour)
    : extension_(extension), behaviour_(behaviour) {
    listener_ = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = AddressOf(socket);
    if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_.get(), 0) != 0) {
        throw std::runtime_error("cannot listen on the extension socket");
    }
    // No thread or stop pipe is made in this mode, so the destructor finds nothing to join.
    if (behaviour_ == Behaviour::NeverAccepts) {
        // With a backlog of 0 one pending connection fills the queue.
        backlogFiller_ = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        (void)::connect(backlogFiller_.get(), reinterpret_cast<const sockaddr*>(&address),
                        sizeof address);
        return;
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    stopRead_ = UniqueFd(pipeEnds[0]);
    stopWrite_ = UniqueFd(pipeEnds[1]);
    // The thread starts last, once the listener and both pipe ends exist.
    thread_ = std::thread([this] { Serve(); });
}

ExtensionServer::~ExtensionServer() {
    if (thread_.joinable()) {
        (void)::write(stopWrite_.get(), "x", 1);
        thread_.join();
    }
}

void ExtensionServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listener_.get(), POLLIN, 0}, {stopRead_.get(), POLLIN, 0}};
        // Waits without a timeout; a poll error or any event on the stop pipe ends the loop.
        if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) {
            return;
        }
        // A failed accept is skipped, and each client closes when its UniqueFd leaves scope.
        UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (client) {
            Handle(client.get());
        }
    }
}

void ExtensionServer::Handle(int client) {
    ChannelRequestReader reader;
    ChannelRequestReader::Progress progress = ChannelRequestReader::Progress::NeedMore;
    // Reads until one whole request has arrived. Bytes after it are ignored, and only one request
    // is served per connection.
    while (progress == ChannelRequestReader::Progress::NeedMore) {
        std::uint8_t bytes[256];
        const ssize_t got = ::recv(client, bytes, sizeof bytes, 0);
        if (got <= 0) {
            return;  // a probe connects and closes without a request
        }
        std::size_t used = 0;
        progress = reader.Feed({bytes, static_cast<std::size_t>(got)}, used);
    }
    // An over-long request is closed without any reply.
    if (progress != ChannelRequestReader::Progress::Complete) {
        return;
    }
    const ChannelRequest& request = reader.Request();
    std::vector<std::uint8_t> reply;
    switch (behaviour_) {
        case Behaviour::Answer: {
            const auto output =
                extension_.Answer(request.Code, request.Input, request.OutputCapacity);
            // Status 0 carries the extension's output; when the extension gives none the status is
            // 1 and the body is empty.
            reply =
                EncodeChannelReply(output ? 0 : 1, output ? *output : std::vector<std::uint8_t>{});
            break;
        }
        case Behaviour::Garbage:
            reply =
                EncodeChannelReply(0, std::vector<std::uint8_t>(request.OutputCapacity + 1, 0xAA));
            break;
        case Behaviour::CutShort:
            reply = {0, 0, 0};
            break;
        case Behaviour::NeverAnswers: {
            pollfd stop{stopRead_.get(), POLLIN, 0};
            (void)::poll(&stop, 1, 5000);
            return;
        }
        case Behaviour::NeverAccepts:
            return;
    }
    WriteAll(client, reply);
}

}  // namespace vocatra::test
