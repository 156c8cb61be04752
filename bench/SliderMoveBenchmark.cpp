// One equalizer slider move as a drag sends it: the band value from the slider's place, the
// band write with its nested bypass command, the preset packed and unpacked, the five sliders
// placed again; on the in-memory chip, so the figure is the program's own share.
#include <benchmark/benchmark.h>

#include "features/Equalizer.h"
#include "platform/sim/SimHidBus.h"
#include "support/DesignFace.h"
#include "support/FixedChipTarget.h"

namespace vocatra {
namespace {

void BM_SetBandFromSlider(benchmark::State& state) {
    sim::VirtualChip chip(0xD5F2, 0x9001);
    sim::SimHidBus bus;
    bus.Add("/dev/hidraw0", chip);
    test::FixedChipTarget target;
    test::DesignFace face;
    SoundSettings& settings = face.MutableState().Settings;
    settings.WritesEnabled = 1;
    ChipMemory memory;
    ChipCommands commands(bus, target, settings, memory);
    Equalizer eq(commands, memory, settings, face);
    eq.StartUp();
    Control& slider = face.Form().Get("EQ60HzSliderImage");
    std::int32_t step = 0;
    for (auto _ : state) {
        slider.Top = face.Skin().EqSliderTop + (step++ % 129);
        eq.SetBandFromSlider(0);
        chip.Log.clear();
    }
}
BENCHMARK(BM_SetBandFromSlider)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vocatra

BENCHMARK_MAIN();
