#pragma once

#include <chrono>

namespace vocatra {

// The fixed waits of the device layer (100 ms after a failed probe or before the driver
// sequence); they block the calling thread.
class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

}  // namespace vocatra
