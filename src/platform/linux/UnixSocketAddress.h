#pragma once

#include <sys/un.h>

#include <cstring>
#include <filesystem>
#include <optional>

namespace vocatra {

// The address of a Unix socket at `path`; none when the path is empty (which would name the
// abstract namespace) or does not fit.
inline std::optional<sockaddr_un> UnixSocketAddress(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.empty() || text.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

}  // namespace vocatra
