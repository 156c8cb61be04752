#pragma once

#include <functional>
#include <vector>

#include "platform/Sleeper.h"

namespace vocatra::sim {

// Records the waits instead of waiting; `OnSleep` lets a test look around at that moment.
class RecordingSleeper final : public Sleeper {
  public:
    void Sleep(std::chrono::milliseconds duration) override {
        Sleeps.push_back(duration);
        if (OnSleep) {
            OnSleep(duration);
        }
    }

    std::vector<std::chrono::milliseconds> Sleeps;
    std::function<void(std::chrono::milliseconds)> OnSleep;
};

}  // namespace vocatra::sim
