#pragma once

#include "platform/TonePlayer.h"

namespace vocatra {

// Plays the tone with PlaySoundW from its file, in the background and looped, on the default
// playback device: PlaySoundW offers no choice of device, so the chip's IDs go unused. The
// file is read here first, for an error the user can act on; no playback device, or a refusal
// of PlaySoundW's, is a diagnostic line.
class PlaySoundTonePlayer final : public TonePlayer {
  public:
    PlaySoundTonePlayer() = default;
    ~PlaySoundTonePlayer() override { Stop(); }
    PlaySoundTonePlayer(const PlaySoundTonePlayer&) = delete;
    PlaySoundTonePlayer& operator=(const PlaySoundTonePlayer&) = delete;

    Status PlayLooped(const std::filesystem::path& file, UsbIds chip) override;
    void Stop() override;

  private:
    bool playing_ = false;
};

}  // namespace vocatra
