#pragma once

#include <filesystem>
#include <memory>

#include "platform/TonePlayer.h"

namespace vocatra {

// Plays the tone through the PulseAudio protocol (PulseAudio itself or PipeWire's server) from a
// main loop thread of its own, started by the first PlayLooped so that the program's start-up
// does not pay for it. The caller's thread only reads the file and hands the samples over;
// connecting, the stream and its writing happen on that thread, which also writes the
// diagnostic lines about the server (once per PlayLooped).
class PulseTonePlayer final : public TonePlayer {
  public:
    PulseTonePlayer();
    ~PulseTonePlayer() override;
    PulseTonePlayer(const PulseTonePlayer&) = delete;
    PulseTonePlayer& operator=(const PulseTonePlayer&) = delete;

    Status PlayLooped(const std::filesystem::path& file) override;
    void Stop() override;

  private:
    class Session;
    std::unique_ptr<Session> session_;
};

}  // namespace vocatra
