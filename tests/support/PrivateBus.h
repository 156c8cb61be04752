#pragma once

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"

namespace vocatra::test {

// A dbus-daemon of the test's own, listening on a socket in `folder`; ready once made.
class PrivateBus {
  public:
    explicit PrivateBus(const std::filesystem::path& folder);
    // "unix:path=…", for DBUS_SESSION_BUS_ADDRESS or QDBusConnection::connectToBus.
    const std::string& Address() const { return address_; }

  private:
    std::string address_;
    ProgramRun daemon_;
};

}  // namespace vocatra::test
