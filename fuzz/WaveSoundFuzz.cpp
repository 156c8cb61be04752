// The test tone's wave reader on arbitrary bytes: a sound it accepts holds whole frames of a
// format it names, and anything else is an error, never a crash.
#include <cstdint>

#include "FuzzFail.h"
#include "common/WaveSound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto sound = vocatra::ParseWaveSound({data, size}, "fuzz.wav");
    if (sound && (sound->Samples.empty() || sound->Samples.size() % sound->FrameBytes() != 0 ||
                  sound->Channels < 1 || sound->Channels > 2 || sound->Rate == 0)) {
        vocatra::fuzz::Fail("an accepted sound that cannot be played");
    }
    return 0;
}
