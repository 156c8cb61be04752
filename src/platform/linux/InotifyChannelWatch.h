#pragma once

#include <filesystem>
#include <memory>

#include "platform/ChannelWatch.h"
#include "platform/linux/UniqueFd.h"

namespace vocatra {

// The driver extension's channel folder in the runtime folder, followed with inotify: a socket
// renamed or bound into it appears, one removed vanishes, and the service's lock file closed
// means the service ended, also when it did not live to remove its sockets. The folder itself
// may come later than the program; its parent is watched for it.
class InotifyChannelWatch final : public ChannelWatch {
  public:
    // Null when inotify cannot be set up or the runtime folder cannot be watched.
    static std::unique_ptr<InotifyChannelWatch> Create(const std::filesystem::path& runtimeFolder);

    WakeSource Wakeup() const override { return WakeSource::FromDescriptor(inotify_.get()); }
    std::vector<ChannelEvent> TakeEvents() override;

  private:
    InotifyChannelWatch(UniqueFd inotify, std::filesystem::path runtimeFolder, int parentWatch)
        : inotify_(std::move(inotify)),
          runtimeFolder_(std::move(runtimeFolder)),
          parentWatch_(parentWatch) {}

    // Watches the channel folder when it is there; what it already holds has appeared.
    std::vector<ChannelEvent> WatchFolder();

    UniqueFd inotify_;
    std::filesystem::path runtimeFolder_;
    int parentWatch_ = -1;
    int folderWatch_ = -1;
};

}  // namespace vocatra
