// The test tone laid out for the virtual 7.1 sink: the sound on the front pair, silence on the
// other six channels, in every encoding the wave reader takes.

#include "platform/linux/FieldSound.h"

#include <gtest/gtest.h>

#include <string>

namespace vocatra {
namespace {

TEST(FieldSound, CarriesTheSoundOnTheFrontPairAndSilenceOnTheRest) {
    // Each encoding is tried with a mono and a stereo source; silence is one sample's bytes in
    // that encoding.
    const struct {
        SampleEncoding encoding;
        unsigned channels;
        std::string silence;  // one sample of it
    } cases[] = {
        {SampleEncoding::Unsigned8, 1, "\x80"},
        {SampleEncoding::Unsigned8, 2, "\x80"},
        {SampleEncoding::Signed16, 1, std::string(2, '\0')},
        {SampleEncoding::Signed16, 2, std::string(2, '\0')},
        {SampleEncoding::Float32, 1, std::string(4, '\0')},
        {SampleEncoding::Float32, 2, std::string(4, '\0')},
    };
    constexpr std::size_t kFrames = 3;
    for (const auto& sound : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(sound.encoding) << ", " << sound.channels << " channels");
        const std::size_t sampleBytes = sound.silence.size();
        WaveSound file{sound.encoding, sound.channels, 22050, {}};
        // Bytes count up from 1, so every sample differs and one put in the wrong slot shows; the
        // largest case is 24 bytes, so no byte wraps.
        for (std::size_t i = 0; i < kFrames * sound.channels * sampleBytes; ++i) {
            file.Samples.push_back(static_cast<char>(i + 1));  // every sample its own bytes
        }
        // A sample starts at (frame × channels + channel) × sample size; for Signed16 stereo,
        // frame 1 channel 1 starts at (2 + 1) × 2 = 6.
        const auto sample = [&](const WaveSound& of, std::size_t frame, unsigned channel) {
            return of.Samples.substr((frame * of.Channels + channel) * sampleBytes, sampleBytes);
        };

        // The result keeps the encoding, the rate and the frame count, but always has
        // kFieldChannels channels.
        const WaveSound field = OnFieldChannels(file);
        EXPECT_EQ(field.Encoding, sound.encoding);
        EXPECT_EQ(field.Rate, 22050u);
        ASSERT_EQ(field.Channels, kFieldChannels);
        ASSERT_EQ(field.Samples.size(), kFrames * kFieldChannels * sampleBytes);
        for (std::size_t frame = 0; frame < kFrames; ++frame) {
            EXPECT_EQ(sample(field, frame, 0), sample(file, frame, 0)) << "FL of frame " << frame;
            // FR takes the source's last channel, which for mono is channel 0 again, so a mono
            // sound fills both front channels.
            EXPECT_EQ(sample(field, frame, 1), sample(file, frame, sound.channels - 1))
                << "FR of frame " << frame;
            // Every channel after the front pair must hold silence.
            for (unsigned channel = 2; channel < kFieldChannels; ++channel) {
                EXPECT_EQ(sample(field, frame, channel), sound.silence)
                    << "channel " << channel << " of frame " << frame;
            }
        }
    }
}

}  // namespace
}  // namespace vocatra
