#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ChannelTransport.h"
#include "platform/linux/UniqueFd.h"

namespace vocatra {

// The driver extension's devices as Unix stream sockets in "<runtime folder>/vocatra/", named
// after the device name without its "\\.\" prefix; one connection carries one request in
// the channel's frames. The folder must belong to the user and be closed to everyone else, and
// the peer must run as the user or as root; otherwise the device does not open.
class UnixChannelTransport final : public ChannelTransport {
  public:
    // `runtimeFolder` is $XDG_RUNTIME_DIR; none makes every open fail. `timeout` bounds the
    // wait for the extension to accept and to answer a request, since the caller is the UI
    // thread; the extension answers within a millisecond or two.
    UnixChannelTransport(std::optional<std::filesystem::path> runtimeFolder,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(50));

    std::unique_ptr<ChannelConnection> Open(std::u16string_view deviceName) override;

    // The socket a device name maps to; none for names that do not make a plain file name.
    std::optional<std::filesystem::path> SocketPath(std::u16string_view deviceName) const;

  private:
    std::optional<std::filesystem::path> runtimeFolder_;
    std::chrono::milliseconds timeout_;
};

// "<runtime folder>/vocatra": the extension's sockets and its lock, closed to other users.
std::filesystem::path ExtensionChannelFolder(const std::filesystem::path& runtimeFolder);
inline constexpr std::string_view kExtensionChannelFolderName = "vocatra";

// The device name of a file in the channel folder.
std::u16string ExtensionDeviceNameOf(std::u16string_view fileName);

// The socket of a device name in "<runtime folder>/vocatra/"; none for names that do not make
// a plain file name.
std::optional<std::filesystem::path> ExtensionSocketPath(const std::filesystem::path& runtimeFolder,
                                                         std::u16string_view deviceName);

// The connection of one request over a stream socket already connected to the extension and
// checked; it reads the extension's reply within `timeout`, as every connection of the
// transport does.
std::unique_ptr<ChannelConnection> ChannelConnectionOn(UniqueFd socket,
                                                       std::chrono::milliseconds timeout);

// $XDG_RUNTIME_DIR when it is set to an absolute path.
std::optional<std::filesystem::path> UserRuntimeFolder();

}  // namespace vocatra
