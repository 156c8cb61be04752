#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/TonePlayer.h"

namespace vocatra::sim {

// Plays nothing: keeps the files it was asked to play, for which chip, and whether one plays
// now. With Failure set it refuses every file with that error, and nothing plays then.
class SimTonePlayer final : public TonePlayer {
  public:
    struct Play {
        std::filesystem::path File;
        UsbIds Chip;
        friend bool operator==(const Play&, const Play&) = default;
    };

    Status PlayLooped(const std::filesystem::path& file, UsbIds chip) override {
        if (Failure) {
            Playing = false;
            return *Failure;
        }
        Played.push_back({file, chip});
        Playing = true;
        return Ok();
    }

    void Stop() override { Playing = false; }

    std::vector<Play> Played;
    bool Playing = false;
    std::optional<Error> Failure;
};

}  // namespace vocatra::sim
