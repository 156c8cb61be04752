#pragma once

#include <windows.h>

#include <algorithm>

#include "platform/Sleeper.h"

namespace vocatra {

class WindowsSleeper final : public Sleeper {
  public:
    void Sleep(std::chrono::milliseconds duration) override {
        // INFINITE and beyond would never return; a negative wait is none.
        ::Sleep(static_cast<DWORD>(
            std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, INFINITE - 1)));
    }
};

}  // namespace vocatra
