/*
 * A Sleeper that blocks the calling thread for the whole duration.
 */
#pragma once

#include <thread>

#include "platform/Sleeper.h"

namespace vocatra {

class SystemSleeper final : public Sleeper {
  public:
    void Sleep(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

}  // namespace vocatra
