#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/TonePlayer.h"

namespace vocatra::sim {

// Plays nothing: keeps the files it was asked to play and whether one plays now. With Failure
// set it refuses every file with that error, and nothing plays then.
class SimTonePlayer final : public TonePlayer {
  public:
    Status PlayLooped(const std::filesystem::path& file) override {
        if (Failure) {
            Playing = false;
            return *Failure;
        }
        Played.push_back(file);
        Playing = true;
        return Ok();
    }

    void Stop() override { Playing = false; }

    std::vector<std::filesystem::path> Played;
    bool Playing = false;
    std::optional<Error> Failure;
};

}  // namespace vocatra::sim
