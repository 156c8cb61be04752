#pragma once

#include <functional>

namespace vocatra {

// Tells when the system has come back from sleep (suspend or hibernation). A chip that lost
// power on the way has forgotten every register the program wrote.
class ResumeWatch {
  public:
    virtual ~ResumeWatch() = default;

    // From now on `resumed` runs on the user-interface thread after each wake-up. Where the
    // system gives no such news, it never runs.
    virtual void Watch(std::function<void()> resumed) = 0;
};

}  // namespace vocatra
