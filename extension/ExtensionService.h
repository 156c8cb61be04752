#pragma once

#include <chrono>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>

#include "ClientConnection.h"
#include "DriverRequests.h"
#include "EffectRenderer.h"
#include "ServiceLog.h"
#include "platform/DesCipher.h"
#include "platform/DeviceMonitor.h"
#include "platform/DeviceTree.h"

namespace vocatra::extension {

struct ServiceSettings {
    std::filesystem::path RuntimeFolder;  // $XDG_RUNTIME_DIR; the sockets go to its "vocatra/"
    std::filesystem::path ConfigFile;     // the program's "AudioConfig.cfg" with the device list
    DesKey ListKey{};
    // A connection has this long to send its request and take the reply.
    std::chrono::milliseconds ClientTimeout{2000};
    // Connections served at once; a newer one takes the slot of the one that has waited
    // longest.
    std::size_t MaxClients = 32;
    // One plug sends a burst of device events (one per interface and node): the chips are
    // looked at once, when the events have been quiet this long.
    std::chrono::milliseconds DeviceSettle{250};
};

struct ServiceDevices {
    DeviceTree& Tree;
    DeviceMonitor* Monitor;  // none: the chips present at the start are served until the end
    DesCipher& Cipher;
};

// The Linux side of the driver channel. Every supported chip that is plugged in gets its
// socket, named as the program names the chip's extension device, and its own driver state;
// the socket goes when the chip goes. One thread, never blocked by a client.
class ExtensionService {
  public:
    ExtensionService(ServiceSettings settings, ServiceDevices devices, EffectRenderer& renderer,
                     const ServiceLog& log);
    // Removes the sockets.
    ~ExtensionService();
    ExtensionService(const ExtensionService&) = delete;
    ExtensionService& operator=(const ExtensionService&) = delete;

    // Serves the chips present now.
    void Start();
    // Serves until `stopFd` becomes readable.
    void Run(int stopFd);

  private:
    struct ServedChip {
        std::filesystem::path Socket;
        UniqueFd Listener;
        DriverRequests Requests;
    };

    void FollowChips();
    void Serve(VidPid chip);
    void Unserve(VidPid chip);
    void Accept(VidPid chip, ServedChip& served);
    // False once the connection is done.
    bool OnClientReady(ClientConnection& client, short revents);
    bool Answer(ClientConnection& client, const ChannelRequest& request);
    int PollTimeout() const;

    ServiceSettings settings_;
    ServiceDevices devices_;
    EffectRenderer& renderer_;
    const ServiceLog& log_;
    std::map<VidPid, std::unique_ptr<ServedChip>> chips_;
    std::list<ClientConnection> clients_;
    std::optional<ClientConnection::Clock::time_point> settleUntil_;
    bool listUnreadableSaid_ = false;
};

// "D5F2:9001".
std::string ChipText(VidPid chip);

}  // namespace vocatra::extension
