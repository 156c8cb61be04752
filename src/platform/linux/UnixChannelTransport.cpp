#include "platform/linux/UnixChannelTransport.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/Text.h"
#include "platform/linux/UniqueFd.h"

namespace vocatra {
namespace {

constexpr std::u16string_view kDevicePrefix = u"\\\\.\\";
// Replies larger than this are not from a well-behaved extension.
constexpr std::uint32_t kMaxOutput = 64 * 1024;

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint32_t ReadU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool SendAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
}

// False on a timeout, an error or an early end.
bool ReceiveAll(int fd, std::span<std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t got = ::recv(fd, bytes.data(), bytes.size(), 0);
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
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000);
    return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

bool FolderIsPrivate(const std::filesystem::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool PeerIsTrusted(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return false;
    }
    return peer.uid == ::getuid() || peer.uid == 0;
}

class UnixChannelConnection final : public ChannelConnection {
  public:
    explicit UnixChannelConnection(UniqueFd fd) : fd_(std::move(fd)) {}

    std::optional<std::vector<std::uint8_t>> Control(std::uint32_t code,
                                                     std::span<const std::uint8_t> input,
                                                     std::uint32_t outputCapacity) override {
        if (used_) {
            return std::nullopt;  // the extension closes after one reply
        }
        used_ = true;
        std::vector<std::uint8_t> request;
        request.reserve(12 + input.size());
        AppendU32(request, code);
        AppendU32(request, static_cast<std::uint32_t>(input.size()));
        request.insert(request.end(), input.begin(), input.end());
        AppendU32(request, outputCapacity);
        if (!SendAll(fd_.get(), request)) {
            return std::nullopt;
        }
        std::uint8_t header[8];
        if (!ReceiveAll(fd_.get(), header)) {
            return std::nullopt;
        }
        const std::uint32_t status = ReadU32(header);
        const std::uint32_t length = ReadU32(header + 4);
        if (status != 0 || length > outputCapacity || length > kMaxOutput) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> output(length);
        if (!ReceiveAll(fd_.get(), output)) {
            return std::nullopt;
        }
        return output;
    }

  private:
    UniqueFd fd_;
    bool used_ = false;
};

}  // namespace

std::optional<std::filesystem::path> UserRuntimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder || folder[0] != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(folder);
}

UnixChannelTransport::UnixChannelTransport(std::optional<std::filesystem::path> runtimeFolder,
                                           std::chrono::milliseconds timeout)
    : runtimeFolder_(std::move(runtimeFolder)), timeout_(timeout) {}

std::optional<std::filesystem::path> UnixChannelTransport::SocketPath(
    std::u16string_view deviceName) const {
    if (!runtimeFolder_ || !deviceName.starts_with(kDevicePrefix)) {
        return std::nullopt;
    }
    const std::u16string_view name = deviceName.substr(kDevicePrefix.size());
    if (name.empty() || name == u"." || name == u".." ||
        name.find_first_of(u"/\\") != std::u16string_view::npos ||
        name.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return *runtimeFolder_ / "vocatra" / ToPath(name);
}

std::unique_ptr<ChannelConnection> UnixChannelTransport::Open(std::u16string_view deviceName) {
    const auto path = SocketPath(deviceName);
    if (!path || !FolderIsPrivate(path->parent_path())) {
        return nullptr;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path->native();
    if (text.size() >= sizeof address.sun_path) {
        return nullptr;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);

    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The send timeout also bounds a connect that waits for a busy extension to accept.
    if (!fd || !SetTimeouts(fd.get(), timeout_)) {
        return nullptr;
    }
    int result;
    do {
        result = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result < 0 && errno == EINTR);
    if (result != 0 || !PeerIsTrusted(fd.get())) {
        return nullptr;
    }
    return std::make_unique<UnixChannelConnection>(std::move(fd));
}

}  // namespace vocatra
