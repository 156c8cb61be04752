#pragma once

#include <functional>
#include <utility>

#include "platform/ResumeWatch.h"

namespace vocatra::sim {

// Wake-ups raised by the test; the demo never sleeps.
class SimResumeWatch final : public ResumeWatch {
  public:
    void Watch(std::function<void()> resumed) override { resumed_ = std::move(resumed); }

    void Resume() {
        if (resumed_) {
            resumed_();
        }
    }

  private:
    std::function<void()> resumed_;
};

}  // namespace vocatra::sim
