#pragma once

#include <filesystem>

#include "common/Result.h"
#include "platform/UsbIds.h"

namespace vocatra {

// Plays one wave file over and over until told to stop, without ever holding up the caller:
// the sound server is reached in the background, and what goes wrong there (no server, a
// server that goes away) is a diagnostic line, never a wait.
class TonePlayer {
  public:
    virtual ~TonePlayer() = default;

    // Reads the file and starts playing it in a loop on the sound devices of the chip with
    // these IDs (the default device when it has none), replacing what played before. The error
    // names the file and says what is wrong with it (missing, not a wave file this player
    // takes); nothing plays then.
    virtual Status PlayLooped(const std::filesystem::path& file, UsbIds chip) = 0;
    // Stops the sound; nothing happens when none plays.
    virtual void Stop() = 0;
};

}  // namespace vocatra
