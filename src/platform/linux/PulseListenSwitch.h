#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ListenSwitch.h"
#include "platform/linux/PulseSoundServer.h"

namespace vocatra {

// Listening is a loopback module of the sound server from each of the chip's sources to the
// default sink, the source held in place. Its playback stream carries a marker property, so
// that loopbacks a crashed run left behind are unloaded by RemoveLeftovers, which the next run
// calls once its window shows; the run's own are unloaded when switched off and when it ends.
class PulseListenSwitch final : public ListenSwitch {
  public:
    static constexpr char kMarker[] = "vocatra.listen";

    explicit PulseListenSwitch(PulseSoundServer& server);
    ~PulseListenSwitch() override;
    PulseListenSwitch(const PulseListenSwitch&) = delete;
    PulseListenSwitch& operator=(const PulseListenSwitch&) = delete;

    void SetListening(UsbIds chip, bool on) override;
    void RemoveLeftovers();

  private:
    // Loop thread: one module after the other, then `then`.
    void Unload(PulseTask& task, std::vector<std::uint32_t> modules, std::function<void()> then);
    void Load(PulseTask& task, std::vector<std::string> sources, std::function<void()> then);
    void UnloadMarked(std::function<void()> then, std::chrono::milliseconds time);

    PulseSoundServer& server_;
    bool listened_ = false;  // this run has loaded loopbacks (or asked for them)
};

}  // namespace vocatra
