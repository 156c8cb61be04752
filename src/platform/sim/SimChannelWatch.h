#pragma once

#include <utility>

#include "platform/ChannelWatch.h"

namespace vocatra::sim {

// Driver extension events raised by the test; the demo's extension never goes away.
class SimChannelWatch final : public ChannelWatch {
  public:
    void Raise(ChannelEvent event) { pending_.push_back(std::move(event)); }

    WakeSource Wakeup() const override { return {}; }
    std::vector<ChannelEvent> TakeEvents() override { return std::exchange(pending_, {}); }

  private:
    std::vector<ChannelEvent> pending_;
};

}  // namespace vocatra::sim
