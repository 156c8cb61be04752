/*
 * Carries one control request to a driver extension over a Unix stream socket in the user's
 * runtime folder. Open maps the device name onto a socket file in the extension channel folder and
 * checks the folder with FolderIsPrivate and the peer with PeerIsTrusted. It then hands the socket
 * to a connection whose deadline counts from before the connect. The connection sends one encoded
 * request, then reads a fixed-size reply header and exactly the output that header announces. A
 * second Control, an error, an early close or a late reply gives no result.
 */
#include "platform/linux/UnixChannelTransport.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/Text.h"
#include "platform/linux/ChannelSecurity.h"
#include "platform/linux/ChannelWire.h"
#include "platform/linux/UniqueFd.h"
#include "platform/linux/UnixSocketAddress.h"

namespace vocatra {
namespace {

constexpr std::u16string_view kDevicePrefix = u"\\\\.\\";

bool SendAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE. A send cut
        // by a signal is tried again, and a short send goes on with the rest.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte send counts as failure, so the loop cannot spin.
        if (sent <= 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
}

using Clock = std::chrono::steady_clock;

// False when the deadline passes, on an error or an early end.
bool ReceiveAll(int fd, std::span<std::uint8_t> bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        // The remaining time is recomputed each pass, so all reads share one deadline. Rounding up
        // polls for 1 ms when 0.3 ms remain, instead of giving up early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{fd, POLLIN, 0};
        // With no time left, poll is skipped and the read fails.
        const int polled = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            return false;
        }
        // poll reported data, so the read does not wait. Zero bytes means the peer closed before
        // the length was reached.
        const ssize_t got = ::recv(fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(got));
    }
    return true;
}

bool SetTimeouts(int fd, std::chrono::milliseconds timeout) {
    timeval tv{};
    // Splits the timeout: 2500 ms gives 2 seconds and 500000 microseconds.
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000);
    return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

class UnixChannelConnection final : public ChannelConnection {
  public:
    UnixChannelConnection(UniqueFd fd, Clock::time_point deadline)
        : fd_(std::move(fd)), deadline_(deadline) {}

    std::optional<std::vector<std::uint8_t>> Control(std::uint32_t code,
                                                     std::span<const std::uint8_t> input,
                                                     std::uint32_t outputCapacity) override {
        if (used_) {
            return std::nullopt;  // the extension closes after one reply
        }
        used_ = true;
        if (!SendAll(fd_.get(), EncodeChannelRequest(code, input, outputCapacity))) {
            return std::nullopt;
        }
        std::array<std::uint8_t, kChannelReplyHeaderSize> header;
        if (!ReceiveAll(fd_.get(), header, deadline_)) {
            return std::nullopt;
        }
        const ChannelReplyHeader reply = DecodeChannelReplyHeader(header);
        // The announced length is checked against both the caller's capacity and kChannelMaxOutput
        // before a buffer is sized from it.
        if (reply.Status != 0 || reply.OutputLength > outputCapacity ||
            reply.OutputLength > kChannelMaxOutput) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> output(reply.OutputLength);
        if (!ReceiveAll(fd_.get(), output, deadline_)) {
            return std::nullopt;
        }
        return output;
    }

  private:
    UniqueFd fd_;
    Clock::time_point deadline_;
    bool used_ = false;
};

}  // namespace

std::optional<std::filesystem::path> UserRuntimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute path is accepted; a missing or relative value gives none.
    if (!folder || folder[0] != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(folder);
}

UnixChannelTransport::UnixChannelTransport(std::optional<std::filesystem::path> runtimeFolder,
                                           std::chrono::milliseconds timeout)
    : runtimeFolder_(std::move(runtimeFolder)), timeout_(timeout) {}

std::optional<std::filesystem::path> ExtensionSocketPath(const std::filesystem::path& runtimeFolder,
                                                         std::u16string_view deviceName) {
    // A name without the device prefix is not an extension channel.
    if (!deviceName.starts_with(kDevicePrefix)) {
        return std::nullopt;
    }
    const std::u16string_view name = deviceName.substr(kDevicePrefix.size());
    // The name must be a single entry inside the folder. An empty name, dot, dot-dot, any slash or
    // backslash and any NUL are refused. The device prefix followed by chan1 gives chan1 in the
    // channel folder.
    if (name.empty() || name == u"." || name == u".." ||
        name.find_first_of(u"/\\") != std::u16string_view::npos ||
        name.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return ExtensionChannelFolder(runtimeFolder) / ToPath(name);
}

std::filesystem::path ExtensionChannelFolder(const std::filesystem::path& runtimeFolder) {
    return runtimeFolder / kExtensionChannelFolderName;
}

std::u16string ExtensionDeviceNameOf(std::u16string_view fileName) {
    return std::u16string(kDevicePrefix) + std::u16string(fileName);
}

std::optional<std::filesystem::path> UnixChannelTransport::SocketPath(
    std::u16string_view deviceName) const {
    // Without a runtime folder, no device name maps to a socket.
    if (!runtimeFolder_) {
        return std::nullopt;
    }
    return ExtensionSocketPath(*runtimeFolder_, deviceName);
}

std::unique_ptr<ChannelConnection> UnixChannelTransport::Open(std::u16string_view deviceName) {
    const auto path = SocketPath(deviceName);
    // The folder holding the socket must pass FolderIsPrivate before anything connects.
    if (!path || !FolderIsPrivate(path->parent_path())) {
        return nullptr;
    }
    const auto address = UnixSocketAddress(*path);
    if (!address) {
        return nullptr;
    }
    const Clock::time_point start = Clock::now();
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The send timeout also bounds a connect that waits for a busy extension to accept.
    if (!fd || !SetTimeouts(fd.get(), timeout_)) {
        return nullptr;
    }
    int result;
    do {
        // The connect is retried when a signal interrupts it, and any other failure ends the open.
        result = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    } while (result < 0 && errno == EINTR);
    if (result != 0 || !PeerIsTrusted(fd.get())) {
        return nullptr;
    }
    // The connect's wait counts against the same time.
    return std::make_unique<UnixChannelConnection>(std::move(fd), start + timeout_);
}

std::unique_ptr<ChannelConnection> ChannelConnectionOn(UniqueFd socket,
                                                       std::chrono::milliseconds timeout) {
    // For a socket that is already connected; the deadline counts from now.
    return std::make_unique<UnixChannelConnection>(std::move(socket), Clock::now() + timeout);
}

}  // namespace vocatra
