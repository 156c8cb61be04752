/*
 * Copies a sound's left and right samples, frame by frame, into the first two of eight channels
 * and leaves the other six at the encoding's silence.
 */
#include "platform/linux/FieldSound.h"

#include <algorithm>

namespace vocatra {

WaveSound OnFieldChannels(const WaveSound& sound) {
    const std::size_t sampleBytes = sound.FrameBytes() / sound.Channels;
    // Unsigned 8-bit silence is the middle of the range; 16-bit and float silence is all zeros.
    const char silence = sound.Encoding == SampleEncoding::Unsigned8 ? '\x80' : '\0';
    WaveSound field{sound.Encoding, kFieldChannels, sound.Rate, {}};
    // A trailing partial frame is dropped.
    const std::size_t frames = sound.Samples.size() / sound.FrameBytes();
    field.Samples.assign(frames * field.FrameBytes(), silence);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        for (unsigned channel = 0; channel < 2; ++channel) {
            // A mono sound reads channel 0 for both sides; channels beyond the second are not
            // copied.
            const unsigned from = std::min(channel, sound.Channels - 1);
            field.Samples.replace(frame * field.FrameBytes() + channel * sampleBytes, sampleBytes,
                                  sound.Samples, frame * sound.FrameBytes() + from * sampleBytes,
                                  sampleBytes);
        }
    }
    return field;
}

}  // namespace vocatra
