/*
 * Checks PlaySoundTonePlayer against the real system. A missing file or one that is not a sound
 * fails with its name in the message. Repeated plays and stops all succeed, and diagnostics are
 * written exactly when no wave-out device exists.
 */
#include "platform/windows/PlaySoundTonePlayer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <mmsystem.h>

#include <cmath>

#include "common/Diagnostics.h"
#include "common/Text.h"
#include "support/TempFolder.h"
#include "support/WaveFile.h"

namespace vocatra {
namespace {

constexpr UsbIds kChip{0x0D8C, 0x0102};

TEST(PlaySoundTonePlayer, RefusesAFileItCannotPlayNamingIt) {
    const test::TempFolder folder;
    test::WriteBytes(folder / "text.wav", "not a sound");
    PlaySoundTonePlayer player;
    for (const char* name : {"missing.wav", "text.wav"}) {
        const Status played = player.PlayLooped(folder / name, kChip);
        ASSERT_FALSE(played.ok()) << name;
        EXPECT_NE(played.error().message.find(Utf8ToUtf16(name)), std::u16string::npos) << name;
    }
}

// Without a playback device PlaySoundW refuses, which is a diagnostic line and not an error.
TEST(PlaySoundTonePlayer, PlaysAWaveFileUntilStoppedOrReplaced) {
    const test::TempFolder folder;
    // One second of a quiet sine wave at the 8000 Hz rate the file is written with.
    std::vector<float> hum(8000);
    for (std::size_t sample = 0; sample < hum.size(); ++sample) {
        hum[sample] = 0.2F * static_cast<float>(std::sin(0.1 * static_cast<double>(sample)));
    }
    test::WriteWave(folder / "bee.wav", {hum}, 8000);
    const bool playback = waveOutGetNumDevs() > 0;
    const DiagnosticCapture diagnostics;
    {
        PlaySoundTonePlayer player;
        EXPECT_TRUE(player.PlayLooped(folder / "bee.wav", kChip).ok());
        // A second play replaces the first and still succeeds, and the two Stop calls below must
        // be harmless.
        EXPECT_TRUE(player.PlayLooped(folder / "bee.wav", kChip).ok());
        player.Stop();
        player.Stop();
        // Left playing, so the player is destroyed while a sound loops.
        EXPECT_TRUE(player.PlayLooped(folder / "bee.wav", kChip).ok());
    }
    EXPECT_EQ(diagnostics.lines().empty(), playback);
}

}  // namespace
}  // namespace vocatra
