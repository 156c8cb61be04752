/*
 * Gives every supported chip that is present a listening Unix socket and its own DriverRequests,
 * all on one thread around poll. Run accepts local connections, reads a request from each, answers
 * it through the chip's DriverRequests and writes the reply, dropping connections whose deadline
 * passes or when every slot is taken. Device monitor events arm a settle time; once it passes,
 * FollowChips brings the served chips in line with the present ones. Without Start, Run serves no
 * chip until a device event has settled.
 */
#include "ExtensionService.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/Text.h"
#include "device/DeviceIdMgr.h"
#include "device/DriverChannel.h"
#include "platform/linux/ChannelSecurity.h"
#include "platform/linux/UnixChannelTransport.h"
#include "platform/linux/UnixSocketAddress.h"

namespace vocatra::extension {
namespace {

constexpr int kListenBacklog = 16;

// Lowercase two-digit hex separated by spaces, e.g. {0x1A, 0x02} gives "1a 02", and "-" for no
// bytes; four chars hold " %02x" and its terminator.
std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, text.empty() ? "%02x" : " %02x", byte);
        text += two;
    }
    return text.empty() ? "-" : text;
}

// Reads errno, so it must be called straight after the failing call.
std::string SystemError(std::string_view what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

// Each id as four uppercase hex digits, e.g. vendor 0x1234 and product 0xAB give "1234:00AB".
std::string ChipText(VidPid chip) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(chip.VendorId),
                  static_cast<unsigned>(chip.ProductId));
    return text;
}

ExtensionService::ExtensionService(ServiceSettings settings, ServiceDevices devices,
                                   EffectRenderer& renderer, const ServiceLog& log)
    : settings_(std::move(settings)), devices_(devices), renderer_(renderer), log_(log) {}

// Unserve erases the first entry each pass, so the loop ends with every socket file unlinked and
// the renderer told of each removal.
ExtensionService::~ExtensionService() {
    while (!chips_.empty()) {
        Unserve(chips_.begin()->first);
    }
}

void ExtensionService::Start() {
    FollowChips();
}

// Gone chips are unserved before new ones are served. A chip whose Serve failed is absent from
// chips_, so the next call tries it again.
void ExtensionService::FollowChips() {
    CDeviceIdMgr list(devices_.Cipher, settings_.ListKey);
    // Only the first load that returns 1 is reported; the flag is never cleared.
    if (list.LoadDeviceList(settings_.ConfigFile, kSupportedDeviceSection) == 1 &&
        !listUnreadableSaid_) {
        log_.Say("cannot read the supported-device list in " + settings_.ConfigFile.string() +
                 "; no chip is served. Reinstall Vocatra.");
        listUnreadableSaid_ = true;
    }
    const auto present = FindSupportedChips(devices_.Tree, list.Devices);
    if (!present) {
        log_.Say("cannot list the present devices; the served chips stay as they are");
        return;
    }
    // Unserve erases from chips_, so the chips to drop are gathered first rather than removed
    // while iterating.
    std::vector<VidPid> gone;
    for (const auto& entry : chips_) {
        if (!present->contains(entry.first)) {
            gone.push_back(entry.first);
        }
    }
    for (const VidPid chip : gone) {
        Unserve(chip);
    }
    for (const VidPid chip : *present) {
        if (!chips_.contains(chip)) {
            Serve(chip);
        }
    }
}

// Every failure is logged and leaves chips_ and the renderer untouched.
void ExtensionService::Serve(VidPid chip) {
    const auto path = ExtensionSocketPath(settings_.RuntimeFolder,
                                          ExtensionDeviceName(chip.VendorId, chip.ProductId));
    const auto address = path ? UnixSocketAddress(*path) : std::nullopt;
    if (!address) {
        log_.Say("cannot serve " + ChipText(chip) + ": the runtime folder's path is too long");
        return;
    }
    // A socket left by a service that did not end cleanly; anything else stays untouched.
    struct stat info {};
    // lstat does not follow a symbolic link, so a link at the path counts as something in the way.
    if (::lstat(path->c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            log_.Say("cannot serve " + ChipText(chip) + ": " + path->string() +
                     " is in the way; remove it");
            return;
        }
        ::unlink(path->c_str());
    }
    // The socket is made ready under a passing name and then renamed into place: a panel that
    // sees it appear can connect at once.
    std::filesystem::path preparing = *path;
    preparing += ".new";
    // The passing name is four characters longer, so its address can fail where the final one
    // fits; a leftover under that name is unlinked first so bind does not find it taken.
    const auto preparingAddress = UnixSocketAddress(preparing);
    ::unlink(preparing.c_str());
    // Non-blocking, so Accept's loop returns when none is waiting instead of stalling the single
    // thread.
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener || !preparingAddress ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*preparingAddress),
               sizeof *preparingAddress) != 0) {
        log_.Say(SystemError("cannot serve " + ChipText(chip) + " at " + path->string()));
        return;
    }
    // Access is narrowed to the owner before listen and the rename, so the socket never appears
    // under its real name more open.
    if (::chmod(preparing.c_str(), 0600) != 0 || ::listen(listener.get(), kListenBacklog) != 0 ||
        ::rename(preparing.c_str(), path->c_str()) != 0) {
        log_.Say(SystemError("cannot serve " + ChipText(chip) + " at " + path->string()));
        ::unlink(preparing.c_str());
        return;
    }
    chips_.emplace(chip, std::make_unique<ServedChip>(ServedChip{*path, std::move(listener),
                                                                 DriverRequests(chip, renderer_)}));
    renderer_.ChipAdded(chip);
    log_.Say("serving " + ChipText(chip) + " at " + path->string());
}

// A chip not served is ignored; its connections go before its socket file and entry.
void ExtensionService::Unserve(VidPid chip) {
    const auto found = chips_.find(chip);
    if (found == chips_.end()) {
        return;
    }
    clients_.remove_if([chip](const ClientConnection& client) { return client.Chip() == chip; });
    ::unlink(found->second->Socket.c_str());
    chips_.erase(found);
    renderer_.ChipRemoved(chip);
    log_.Say("no longer serving " + ChipText(chip));
}

// Drains every waiting connection, since poll reports the listener once for all of them.
// Interrupted or aborted accepts are retried.
void ExtensionService::Accept(VidPid chip, ServedChip& served) {
    for (;;) {
        UniqueFd socket(
            ::accept4(served.Listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!socket) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;  // none waiting, or a failure that the next readiness tries again
        }
        if (!PeerIsTrusted(socket.get())) {
            log_.Say("refused a connection to " + served.Socket.string() + " from another user");
            continue;
        }
        // clients_ is in accept order, so its front has held a slot longest; with MaxClients 32,
        // the 33rd connection drops the first.
        if (clients_.size() >= settings_.MaxClients) {
            // Every slot is held by a peer that has not finished; the one that has held its
            // slot longest makes way, so that peers that keep silent cannot lock the panel out.
            log_.Detail(ChipText(clients_.front().Chip()) +
                        ": a client made way for a newer one while every slot was taken");
            clients_.pop_front();
        }
        // With the default 2000 ms, a connection accepted at t is dropped at t + 2 s if still
        // open.
        clients_.emplace_back(std::move(socket), chip,
                              ClientConnection::Clock::now() + settings_.ClientTimeout);
    }
}

// Reply and ContinueReply return true once the connection needs no more polling, so their negation
// is the keep flag.
bool ExtensionService::OnClientReady(ClientConnection& client, short revents) {
    if (client.Events() == POLLOUT) {
        return (revents & (POLLOUT | POLLERR | POLLHUP)) == 0 || !client.ContinueReply();
    }
    switch (client.Receive()) {
        case ClientConnection::Received::Waiting:
            return true;
        case ClientConnection::Received::ClosedEmpty:
            return false;  // a probe: connected to see that the chip is served
        case ClientConnection::Received::ClosedMidway:
            log_.Detail(ChipText(client.Chip()) + ": a client left in the middle of a request");
            return false;
        case ClientConnection::Received::TooLong:
            log_.Detail(ChipText(client.Chip()) +
                        ": refused a request longer than the channel allows");
            return !client.Reply(
                EncodeChannelReply(static_cast<std::uint32_t>(RequestStatus::TooLong), {}));
        case ClientConnection::Received::Request:
            return Answer(client, client.Request());
    }
    return false;
}

// A chip no longer served ends the connection without a reply. The detail line is built only when
// details are enabled.
bool ExtensionService::Answer(ClientConnection& client, const ChannelRequest& request) {
    const auto found = chips_.find(client.Chip());
    if (found == chips_.end()) {
        return false;
    }
    const RequestReply reply =
        found->second->Requests.Answer(request.Code, request.Input, request.OutputCapacity);
    if (log_.Details()) {
        log_.Say(ChipText(client.Chip()) + " " + std::string(RequestName(request.Code)) + " IN " +
                 Hex(request.Input) + " STATUS " +
                 std::to_string(static_cast<std::uint32_t>(reply.Status)) + " OUT " +
                 Hex(reply.Output));
    }
    return !client.Reply(
        EncodeChannelReply(static_cast<std::uint32_t>(reply.Status), reply.Output));
}

// The nearest of the settle time and every client deadline, or -1 (no limit) when there is
// neither. Rounding up keeps poll from waking just short and spinning: 1.2 ms left gives 2; a
// passed deadline gives 0.
int ExtensionService::PollTimeout() const {
    std::optional<ClientConnection::Clock::time_point> earliest = settleUntil_;
    for (const ClientConnection& client : clients_) {
        earliest = earliest ? std::min(*earliest, client.Deadline()) : client.Deadline();
    }
    if (!earliest) {
        return -1;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*earliest - ClientConnection::Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Slots are stop, monitor, listeners, then clients. Clients are handled first, through std::list
// iterators that stay valid as others are erased; expired ones go next, and connections accepted
// afterwards are polled only next pass.
void ExtensionService::Run(int stopFd) {
    // With no monitor the slot holds -1, which poll skips, leaving its revents zero.
    const int monitorFd = devices_.Monitor ? devices_.Monitor->Wakeup().Descriptor() : -1;
    for (;;) {
        std::vector<pollfd> fds{{stopFd, POLLIN, 0}, {monitorFd, POLLIN, 0}};
        std::vector<VidPid> listening;
        for (const auto& [chip, served] : chips_) {
            fds.push_back({served->Listener.get(), POLLIN, 0});
            listening.push_back(chip);
        }
        std::vector<std::list<ClientConnection>::iterator> polled;
        for (auto client = clients_.begin(); client != clients_.end(); ++client) {
            fds.push_back({client->Socket(), client->Events(), 0});
            polled.push_back(client);
        }
        if (::poll(fds.data(), fds.size(), PollTimeout()) < 0) {
            if (errno == EINTR) {
                continue;
            }
            log_.Say(SystemError("stopped"));
            return;
        }
        if (fds[0].revents != 0) {
            return;
        }
        const std::size_t firstClient = 2 + listening.size();
        for (std::size_t i = 0; i < polled.size(); ++i) {
            const short revents = fds[firstClient + i].revents;
            if (revents != 0 && !OnClientReady(*polled[i], revents)) {
                clients_.erase(polled[i]);
            }
        }
        const auto now = ClientConnection::Clock::now();
        clients_.remove_if([&](const ClientConnection& client) {
            if (client.Deadline() > now) {
                return false;
            }
            log_.Detail(ChipText(client.Chip()) + ": a client ran out of time");
            return true;
        });
        for (std::size_t i = 0; i < listening.size(); ++i) {
            if (fds[2 + i].revents != 0) {
                Accept(listening[i], *chips_.at(listening[i]));
            }
        }
        // Each non-empty batch pushes the settle time out again, so a burst leads to one
        // FollowChips DeviceSettle after its last event.
        if (fds[1].revents != 0 && !devices_.Monitor->TakeEvents().empty()) {
            settleUntil_ = now + settings_.DeviceSettle;
        }
        // Last: following the chips may take sockets and connections away.
        if (settleUntil_ && *settleUntil_ <= ClientConnection::Clock::now()) {
            settleUntil_.reset();
            FollowChips();
        }
    }
}

}  // namespace vocatra::extension
