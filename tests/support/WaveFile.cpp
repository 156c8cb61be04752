/*
 * Writes and reads WAVE files of 32-bit float samples for tests, with the samples held as one
 * vector per channel. WriteWave writes a fixed 44-byte header and then interleaves the frames.
 * ReadWave walks the RIFF chunks after the 12-byte header and notes the channel count and whether
 * the fmt chunk says float at 32 bits. It decodes the first data chunk it meets, and samples pass
 * through memcpy as raw bits in both directions.
 */
#include "support/WaveFile.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "common/LittleEndian.h"
#include "support/TempFolder.h"

namespace vocatra::test {
namespace {

// Appends the lowest byte first: Put(out, 16, 2) appends 0x10 then 0x00.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

}  // namespace

void WriteWave(const std::filesystem::path& file, const Channels& channels, unsigned rate) {
    const auto count = static_cast<std::uint32_t>(channels.size());
    // Every channel is taken to be as long as the first one; with no channels there are no frames.
    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    // Four bytes per sample: 2 channels of 100 frames give 800 bytes.
    const auto dataBytes = static_cast<std::uint32_t>(frames * count * 4);
    std::string out = "RIFF";
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data chunk's header, 36 in all, plus the samples.
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 3, 2);  // IEEE float
    Put(out, count, 2);
    Put(out, rate, 4);
    // Byte rate and block size follow from 4-byte samples: 2 channels at 48000 give 384000 bytes a
    // second and 8 bytes a frame.
    Put(out, rate * count * 4, 4);
    Put(out, count * 4, 2);
    Put(out, 32, 2);
    out += "data";
    Put(out, dataBytes, 4);
    for (std::size_t n = 0; n < frames; ++n) {
        for (const auto& channel : channels) {
            std::uint32_t bits;
            std::memcpy(&bits, &channel[n], 4);
            Put(out, bits, 4);
        }
    }
    WriteBytes(file, out);
}

std::optional<Channels> ReadWave(const std::filesystem::path& file) {
    const std::string text = ReadBytes(file);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    if (text.size() < 12 || text.compare(0, 4, "RIFF") != 0 || text.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    std::size_t at = 12;
    std::size_t channels = 0;
    bool floats = false;
    // A chunk needs 8 bytes for its id and size; anything shorter at the end is ignored.
    while (at + 8 <= text.size()) {
        const std::string id = text.substr(at, 4);
        std::size_t size = GetU32(bytes, at + 4);
        at += 8;
        // A fmt chunk whose 16 bytes do not fit in the file is skipped like any other chunk.
        if (id == "fmt " && at + 16 <= text.size()) {
            const std::uint16_t tag = GetU16(bytes, at);
            channels = GetU16(bytes, at + 2);
            // Extensible: the sub-format's first two bytes hold the plain tag.
            const std::uint16_t plain =
                tag == 0xFFFE && at + 26 <= text.size() ? GetU16(bytes, at + 24) : tag;
            // The word at offset 14 is the bits per sample, so only tag 3 at 32 bits counts as
            // float.
            floats = plain == 3 && GetU16(bytes, at + 14) == 32;
        } else if (id == "data") {
            // A data chunk that comes before any float fmt chunk makes the whole file unreadable.
            if (!floats || channels == 0) {
                return std::nullopt;
            }
            if (size == 0 || size == 0xFFFFFFFF || at + size > text.size()) {
                size = text.size() - at;  // a recording cut off before its sizes were written
            }
            // A trailing partial frame is dropped: 20 bytes of 2 channels give 2 frames.
            const std::size_t frames = size / (4 * channels);
            Channels out(channels, std::vector<float>(frames));
            for (std::size_t n = 0; n < frames; ++n) {
                for (std::size_t c = 0; c < channels; ++c) {
                    const std::uint32_t bits = GetU32(bytes, at + 4 * (n * channels + c));
                    std::memcpy(&out[c][n], &bits, 4);
                }
            }
            return out;
        }
        // Chunks are padded to an even length, so an odd size skips one extra byte.
        at += size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace vocatra::test
