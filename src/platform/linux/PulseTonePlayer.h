#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/WaveSound.h"
#include "platform/TonePlayer.h"
#include "platform/linux/PulseSoundServer.h"

namespace vocatra {

// Plays the tone through the PulseAudio protocol (PulseAudio itself or PipeWire's server) over a
// connection of its own, made at the first PlayLooped so that the program's start-up does not
// pay for it. Each start looks for where the tone goes: into the chip's virtual 7.1 sink when the
// driver extension has made one, so that the speaker field carries it round the listener (eight
// channels, the sound on the front pair); else into the chip's own sink; else into the server's
// default. When the server goes away while the tone is wanted, the tone starts again, chosen
// anew, once the server is back (tried every second). The caller's thread only reads the file
// and hands it over. Diagnostic lines say where the tone plays and, once per PlayLooped, what
// went wrong on the server.
class PulseTonePlayer final : public TonePlayer {
  public:
    static constexpr std::chrono::milliseconds kRetry{1000};

    PulseTonePlayer() = default;
    ~PulseTonePlayer() override;
    PulseTonePlayer(const PulseTonePlayer&) = delete;
    PulseTonePlayer& operator=(const PulseTonePlayer&) = delete;

    Status PlayLooped(const std::filesystem::path& file, UsbIds chip) override;
    void Stop() override;

  private:
    // Any thread.
    void Start(std::uint64_t play);
    // Loop thread.
    void Connect(PulseTask& task, const std::vector<PulseSink>& sinks);
    void Retry();
    void Ended(pa_stream* stream);
    void Write(pa_stream* stream, std::size_t wanted);
    void Report(std::u16string_view what);
    bool Current(std::uint64_t play) const { return sound_ && play == play_; }

    PulseSoundServer server_;
    // Under the loop's lock.
    std::optional<WaveSound> sound_;  // the file's, none while no tone is wanted
    UsbIds chip_;
    std::uint64_t play_ = 0;  // counts PlayLooped and Stop: work of an earlier one is dropped
    bool retrying_ = false;
    bool reported_ = false;  // a problem was said since the last PlayLooped
    PulseStreamPtr stream_;
    WaveSound streamed_;        // what the stream plays: the sound, or it on the field's channels
    std::size_t position_ = 0;  // the next byte of it to write
};

}  // namespace vocatra
