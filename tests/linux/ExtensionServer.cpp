#include "ExtensionServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace vocatra::test {
namespace {

bool ReadAll(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = ::recv(fd, bytes, size, 0);
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

void WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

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
        if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) {
            return;
        }
        UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (client) {
            Handle(client.get());
        }
    }
}

void ExtensionServer::Handle(int client) {
    std::uint32_t header[2];
    if (!ReadAll(client, header, sizeof header) || header[1] > 4096) {
        return;  // a probe connects and closes without a request
    }
    std::vector<std::uint8_t> input(header[1]);
    std::uint32_t capacity = 0;
    if (!ReadAll(client, input.data(), input.size()) || !ReadAll(client, &capacity, 4)) {
        return;
    }
    std::vector<std::uint8_t> reply;
    switch (behaviour_) {
        case Behaviour::Answer: {
            const auto output = extension_.Answer(header[0], input, capacity);
            PutU32(reply, output ? 0 : 1);
            PutU32(reply, output ? static_cast<std::uint32_t>(output->size()) : 0);
            if (output) {
                reply.insert(reply.end(), output->begin(), output->end());
            }
            break;
        }
        case Behaviour::Garbage:
            PutU32(reply, 0);
            PutU32(reply, capacity + 1);
            reply.resize(reply.size() + capacity + 1, 0xAA);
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
