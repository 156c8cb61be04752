#include "platform/windows/PlaySoundTonePlayer.h"

#include <windows.h>

#include <mmsystem.h>

#include "common/Diagnostics.h"
#include "common/WaveSound.h"

namespace vocatra {

Status PlaySoundTonePlayer::PlayLooped(const std::filesystem::path& file, UsbIds /*chip*/) {
    Stop();
    const Result<WaveSound> sound = ReadWaveSound(file);
    if (!sound) {
        return sound.error();
    }
    // PlaySoundW answers before it opens a device, so a missing one is looked for here.
    if (waveOutGetNumDevs() == 0) {
        Diagnostic(u"Test tone: there is no playback device");
        return Ok();
    }
    playing_ =
        PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP | SND_NODEFAULT);
    if (!playing_) {
        Diagnostic(FormatDiagnostic(u"Test tone: %s does not play", file.u16string()));
    }
    return Ok();
}

void PlaySoundTonePlayer::Stop() {
    if (playing_) {
        PlaySoundW(nullptr, nullptr, 0);
        playing_ = false;
    }
}

}  // namespace vocatra
