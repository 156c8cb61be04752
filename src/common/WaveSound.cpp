/*
 * Turns a RIFF/WAVE file into a WaveSound. ReadWaveSound reads the bytes and hands them to
 * ParseWaveSound, which walks the chunks after the 12-byte header. It takes the format from the
 * "fmt " chunk and stops at the first "data" chunk. It then checks the encoding, channel count,
 * rate and frame size before copying whole frames. Every error goes through About, so its text
 * starts with the file's name.
 */
#include "common/WaveSound.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "common/FileBytes.h"
#include "common/LittleEndian.h"
#include "common/Text.h"

namespace vocatra {
namespace {

// Format tags read from the fmt chunk, or from an extensible header's sub-format.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Outside this range a rate is more likely a broken header than a sound.
constexpr unsigned kLowestRate = 4000;
constexpr unsigned kHighestRate = 192000;

// Holds the fmt chunk fields at offsets 0, 2, 4, 12 and 14; the byte rate at offset 8 is not read.
struct Format {
    std::uint16_t Tag = 0;
    std::uint16_t Channels = 0;
    std::uint32_t Rate = 0;
    std::uint16_t BlockAlign = 0;
    std::uint16_t Bits = 0;
};

Error About(const std::filesystem::path& file, std::u16string_view what) {
    return Error{u"The sound file '" + FromPath(file) + u"' " + std::u16string(what)};
}

Error Unsupported(const std::filesystem::path& file, const std::string& detail) {
    return About(file,
                 u"is a wave format this player does not take (" + Utf8ToUtf16(detail) + u")");
}

Error Unreadable(const std::filesystem::path& file, ReadFileStatus status) {
    switch (status) {
        case ReadFileStatus::CannotOpen: {
            std::error_code error;
            // A file that cannot be opened is told apart by whether it exists. The error_code form
            // keeps exists from throwing, and an error there reads as "is not found".
            return About(
                file, std::filesystem::exists(file, error) ? u"cannot be opened" : u"is not found");
        }
        case ReadFileStatus::CannotMeasure:
            return About(file, u"is not a file");
        case ReadFileStatus::TooLarge:
            return About(file, u"is too large for a test tone");
        default:
            return About(file, u"cannot be read");
    }
}

bool IsId(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view id) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, 4) == id;
}

Format ReadFormat(std::span<const std::uint8_t> chunk) {
    Format format{GetU16(chunk, 0), GetU16(chunk, 2), GetU32(chunk, 4), GetU16(chunk, 12),
                  GetU16(chunk, 14)};
    // An extensible header keeps the real format in the first two bytes of its sub-format.
    if (format.Tag == kFormatExtensible && chunk.size() >= 26) {
        format.Tag = GetU16(chunk, 24);
    }
    return format;
}

std::optional<SampleEncoding> EncodingOf(const Format& format) {
    if (format.Tag == kFormatPcm && format.Bits == 8) {
        return SampleEncoding::Unsigned8;
    }
    if (format.Tag == kFormatPcm && format.Bits == 16) {
        return SampleEncoding::Signed16;
    }
    if (format.Tag == kFormatFloat && format.Bits == 32) {
        return SampleEncoding::Float32;
    }
    return std::nullopt;
}

}  // namespace

std::size_t WaveSound::FrameBytes() const {
    const std::size_t sampleBytes = Encoding == SampleEncoding::Unsigned8  ? 1
                                    : Encoding == SampleEncoding::Signed16 ? 2
                                                                           : 4;
    return sampleBytes * Channels;
}

Result<WaveSound> ReadWaveSound(const std::filesystem::path& file) {
    std::string text;
    if (const ReadFileStatus status = ReadFileBytes(file, text); status != ReadFileStatus::Ok) {
        return Unreadable(file, status);
    }
    return ParseWaveSound({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, file);
}

Result<WaveSound> ParseWaveSound(std::span<const std::uint8_t> bytes,
                                 const std::filesystem::path& file) {
    // The header is "RIFF", a size that is not checked, then "WAVE": 12 bytes in all.
    if (bytes.size() < 12 || !IsId(bytes, 0, "RIFF") || !IsId(bytes, 8, "WAVE")) {
        return About(file, u"is not a wave file");
    }

    std::optional<Format> format;
    std::optional<std::span<const std::uint8_t>> data;
    // Each chunk has an 8-byte header of an id and a little-endian size. The walk ends when a data
    // chunk is found or no header fits, so a fmt chunk placed after the data is never seen.
    for (std::size_t at = 12; at + 8 <= bytes.size() && !data;) {
        const std::size_t size = GetU32(bytes, at + 4);
        const std::size_t body = at + 8;
        // A data size the file does not hold (never filled in, or cut short) means "to the end".
        const std::size_t held = std::min(size, bytes.size() - body);
        if (IsId(bytes, at, "fmt ")) {
            // ReadFormat reads the first 16 bytes, so a shorter fmt chunk cannot hold a format; a
            // later fmt chunk replaces an earlier one.
            if (held < 16) {
                return About(file, u"is not a wave file");
            }
            format = ReadFormat(bytes.subspan(body, held));
        } else if (IsId(bytes, at, "data")) {
            data = bytes.subspan(body, held);
        }
        // Chunk bodies are padded to an even size: a chunk of size 15 at 12 puts the next header
        // at 20 + 16 = 36. A size past the end moves `at` beyond the buffer and ends the walk.
        at = body + size + (size & 1);
    }
    if (!format || !data) {
        return About(file, u"is not a wave file");
    }

    const std::optional<SampleEncoding> encoding = EncodingOf(*format);
    if (!encoding) {
        return Unsupported(file, "format " + std::to_string(format->Tag) + " with " +
                                     std::to_string(format->Bits) + "-bit samples");
    }
    if (format->Channels < 1 || format->Channels > 2) {
        return Unsupported(file, std::to_string(format->Channels) + " channels");
    }
    if (format->Rate < kLowestRate || format->Rate > kHighestRate) {
        return Unsupported(file, std::to_string(format->Rate) + " samples a second");
    }
    WaveSound sound{*encoding, format->Channels, format->Rate, {}};
    // The header's frame size must match the encoding; 16-bit stereo needs 4 bytes.
    if (format->BlockAlign != sound.FrameBytes()) {
        return Unsupported(file, "frames of " + std::to_string(format->BlockAlign) + " bytes");
    }
    // A trailing partial frame is dropped: 10 data bytes in 4-byte frames keep 2 frames, or 8
    // bytes.
    const std::size_t frames = data->size() / sound.FrameBytes();
    if (frames == 0) {
        return About(file, u"holds no sound");
    }
    sound.Samples.assign(reinterpret_cast<const char*>(data->data()), frames * sound.FrameBytes());
    return sound;
}

}  // namespace vocatra
