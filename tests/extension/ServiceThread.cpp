/*
 * Prepares a private runtime folder and a configuration file listing the test chips, then runs the
 * extension service on a thread of its own. The service is stopped by one byte written to a pipe
 * whose read end is handed to Run; the destructor writes it and joins.
 */
#include "ServiceThread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "DeviceEntryMaker.h"

namespace vocatra::test {

ServiceFolders::ServiceFolders() {
    ::chmod(folder_.path().c_str(), 0700);
    WriteBytes(ConfigFile(),
               "[USB_VID_PID]\nA=" +
                   MakeDeviceEntry("USB\\VID_D5F2&PID_90XX&REV_0100&MI_00", kTestListKey) + "\n");
    std::filesystem::create_directory(Runtime() / "vocatra");
    ::chmod((Runtime() / "vocatra").c_str(), 0700);
}

std::filesystem::path ServiceFolders::Socket(std::string_view chip) const {
    return Runtime() / "vocatra" / ("Class#VocatraExtension&" + std::string(chip));
}

ServiceThread::ServiceThread(const ServiceFolders& folders, DeviceTree& tree,
                             DeviceMonitor* monitor, std::chrono::milliseconds clientTimeout)
    : service_({folders.Runtime(), folders.ConfigFile(), kTestListKey, clientTimeout},
               {tree, monitor, cipher_}, Recorder, log_) {
    int ends[2];
    // Both pipe ends close on exec, so programs the service starts do not inherit them.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    stopRead_ = UniqueFd(ends[0]);
    stopWrite_ = UniqueFd(ends[1]);
    service_.Start();
    // The pipe exists before the thread starts, so Run always gets a valid descriptor.
    thread_ = std::thread([this] { service_.Run(stopRead_.get()); });
}

ServiceThread::~ServiceThread() {
    (void)!::write(stopWrite_.get(), "x", 1);
    thread_.join();
}

}  // namespace vocatra::test
