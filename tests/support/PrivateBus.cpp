/*
 * Starts a dbus-daemon listening on the socket "bus" in `folder`. The constructor polls every 20
 * ms, for up to 10 s, until that socket exists.
 */
#include "support/PrivateBus.h"

#include <chrono>
#include <thread>
#include <vector>

namespace vocatra::test {

using namespace std::chrono_literals;

PrivateBus::PrivateBus(const std::filesystem::path& folder)
    : address_("unix:path=" + (folder / "bus").string()),
      daemon_(folder, "dbus-daemon", "/usr/bin/dbus-daemon",
              std::vector<std::string>{"--session", "--nofork", "--nopidfile",
                                       "--address=" + address_}) {
    for (auto until = std::chrono::steady_clock::now() + 10s;
         !std::filesystem::exists(folder / "bus") && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace vocatra::test
