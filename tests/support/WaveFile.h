#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace vocatra::test {

// Sound as one vector of samples per channel.
using Channels = std::vector<std::vector<float>>;

// Writes 32-bit float WAVE.
void WriteWave(const std::filesystem::path& file, const Channels& channels, unsigned rate);
// Reads 32-bit float WAVE (plain or extensible), also one whose sizes were never filled in;
// none when the file is not of that kind.
std::optional<Channels> ReadWave(const std::filesystem::path& file);

}  // namespace vocatra::test
