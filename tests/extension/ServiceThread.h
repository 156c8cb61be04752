#pragma once

#include <filesystem>
#include <thread>

#include "EffectRecorder.h"
#include "ExtensionService.h"
#include "platform/SystemDesCipher.h"
#include "platform/linux/UniqueFd.h"
#include "support/TempFolder.h"

namespace vocatra::test {

inline constexpr DesKey kTestListKey{1, 2, 3, 4, 5, 6, 7, 8};

// A runtime folder (mode 0700) and a configuration file whose device list, made under
// kTestListKey, names the chips of vendor D5F2 with products 90XX.
class ServiceFolders {
  public:
    ServiceFolders();

    const std::filesystem::path& Runtime() const { return folder_.path(); }
    std::filesystem::path Socket(std::string_view chip) const;
    std::filesystem::path ConfigFile() const { return folder_ / "AudioConfig.cfg"; }

  private:
    TempFolder folder_;
};

// The extension service running on a thread of its own until the object goes.
class ServiceThread {
  public:
    ServiceThread(const ServiceFolders& folders, DeviceTree& tree, DeviceMonitor* monitor,
                  std::chrono::milliseconds clientTimeout = std::chrono::milliseconds(2000));
    ~ServiceThread();

    extension::EffectRecorder Recorder;

  private:
    extension::ServiceLog log_{false};
    SystemDesCipher cipher_;
    extension::ExtensionService service_;
    UniqueFd stopRead_;
    UniqueFd stopWrite_;
    std::thread thread_;
};

}  // namespace vocatra::test
