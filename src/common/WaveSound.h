#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "common/Result.h"

namespace vocatra {

enum class SampleEncoding {
    Unsigned8,
    Signed16,
    Float32,
};

// The sound of a wave file: its samples as stored (little-endian, channels interleaved, whole
// frames only) and how to read them.
struct WaveSound {
    SampleEncoding Encoding = SampleEncoding::Signed16;
    unsigned Channels = 1;
    unsigned Rate = 0;
    std::string Samples;

    std::size_t FrameBytes() const;
};

// Reads a RIFF/WAVE file of 8- or 16-bit PCM or 32-bit float samples, mono or stereo. The error
// names the file and says what is wrong with it.
Result<WaveSound> ReadWaveSound(const std::filesystem::path& file);
// The same for a file's bytes; `file` only names it in the error.
Result<WaveSound> ParseWaveSound(std::span<const std::uint8_t> bytes,
                                 const std::filesystem::path& file);

}  // namespace vocatra
