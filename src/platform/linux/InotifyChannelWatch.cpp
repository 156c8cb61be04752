/*
 * Watches with inotify the runtime folder for the extension channel folder, and that folder for
 * socket files coming and going, turning kernel events into ChannelEvents named by extension
 * device. The parent watch only waits for the channel folder: once it appears, WatchFolder watches
 * it and reports every file already inside as Appeared, so files made before the watch are not
 * missed. When the folder goes, its watch is cleared and one nameless Vanished event follows.
 */
#include "platform/linux/InotifyChannelWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "common/Text.h"
#include "platform/linux/UnixChannelTransport.h"

namespace vocatra {
namespace {

constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM |
                                        IN_CLOSE_WRITE | IN_DELETE_SELF | IN_ONLYDIR;

ChannelEvent EventFor(ChannelEventKind kind, std::string_view fileName) {
    return {kind, ExtensionDeviceNameOf(Utf8ToUtf16(fileName))};
}

}  // namespace

std::unique_ptr<InotifyChannelWatch> InotifyChannelWatch::Create(
    const std::filesystem::path& runtimeFolder) {
    // Non-blocking, so TakeEvents can drain the queue until read has nothing left.
    UniqueFd inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify) {
        return nullptr;
    }
    // Fails when the runtime folder is missing or is not a folder (IN_ONLYDIR).
    const int parent = ::inotify_add_watch(inotify.get(), runtimeFolder.c_str(),
                                           IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
    if (parent < 0) {
        return nullptr;
    }
    std::unique_ptr<InotifyChannelWatch> watch(
        new InotifyChannelWatch(std::move(inotify), runtimeFolder, parent));
    (void)watch->WatchFolder();  // what is there at the start is found by the first probe
    return watch;
}

std::vector<ChannelEvent> InotifyChannelWatch::WatchFolder() {
    const std::filesystem::path folder = ExtensionChannelFolder(runtimeFolder_);
    // folderWatch_ is -1 while the folder is missing, and the parent watch tries again when it is
    // created; a listing error yields no events.
    folderWatch_ = ::inotify_add_watch(inotify_.get(), folder.c_str(), kFolderEvents);
    std::vector<ChannelEvent> events;
    std::error_code error;
    if (folderWatch_ >= 0) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            events.push_back(
                EventFor(ChannelEventKind::Appeared, entry.path().filename().string()));
        }
    }
    return events;
}

std::vector<ChannelEvent> InotifyChannelWatch::TakeEvents() {
    std::vector<ChannelEvent> events;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(inotify_.get(), buffer, sizeof buffer);
        // Reads until the queue is empty; on the non-blocking descriptor that ends in an error,
        // which returns what was gathered, as end of data does.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return events;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is followed by len bytes of null-padded name, and this steps to the next
            // record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string_view name =
                event->len > 0 ? std::string_view(event->name) : std::string_view();
            if (event->wd == parentWatch_) {
                // The folder is watched anew only while no watch exists, so it is picked up again
                // after it vanished and was made or moved back.
                if (name == kExtensionChannelFolderName && folderWatch_ < 0) {
                    std::ranges::move(WatchFolder(), std::back_inserter(events));
                }
            } else if (event->wd == folderWatch_) {
                // IN_IGNORED also arrives when the kernel drops the watch, so either bit ends it.
                if ((event->mask & (IN_DELETE_SELF | IN_IGNORED)) != 0) {
                    folderWatch_ = -1;
                    events.push_back(EventFor(ChannelEventKind::Vanished, {}));
                } else if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                    events.push_back(EventFor(ChannelEventKind::Appeared, name));
                } else {
                    events.push_back(EventFor(ChannelEventKind::Vanished, name));
                }
            }
        }
    }
}

}  // namespace vocatra
