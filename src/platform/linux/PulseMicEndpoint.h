#pragma once

#include <mutex>
#include <vector>

#include "platform/MicEndpoint.h"
#include "platform/linux/PulseSoundServer.h"
#include "platform/linux/PulseSourceWatch.h"

namespace vocatra {

// The chip's recording device is the sound server's source whose device properties carry the
// chip's vendor and product ID (the last such source when there are several). Gain is the
// source's volume in percent, mute its mute; boost is the automatic gain control: the
// source's "input-agc-on" port when it offers one, else the ALSA control of its card. What
// others change is watched through the server's news of its sources.
class PulseMicEndpoint final : public MicEndpoint {
  public:
    explicit PulseMicEndpoint(PulseSoundServer& server) : server_(server) {}
    ~PulseMicEndpoint() override;
    PulseMicEndpoint(const PulseMicEndpoint&) = delete;
    PulseMicEndpoint& operator=(const PulseMicEndpoint&) = delete;

    WakeSource Wakeup() const override { return WakeSource::FromDescriptor(server_.Descriptor()); }
    void Send(const MicRequest& request) override;
    std::vector<MicReply> TakeReplies() override;
    void Watch(UsbIds chip, bool on) override { on ? watch_.Start(chip) : watch_.Stop(); }

  private:
    void Run(PulseTask& task, const MicRequest& request, const PulseSource& source);
    void Post(MicReply reply);

    PulseSoundServer& server_;
    std::mutex mutex_;
    std::vector<MicReply> replies_;
    // Last: it goes, and stops posting, before the replies do.
    PulseSourceWatch watch_{server_, [this](MicReply reply) { Post(reply); }};
};

}  // namespace vocatra
