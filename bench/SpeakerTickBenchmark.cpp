// One tick of the turning speaker field as the 20 ms timer runs it: eight icons placed, the
// vector computed from their places and sent to the driver extension (in memory, so the figure
// is the program's own share). Reported as the median of repetitions; goal below 50 us.
#include <benchmark/benchmark.h>

#include "features/SpeakerField.h"
#include "platform/sim/RecordingSleeper.h"
#include "platform/sim/VirtualExtension.h"
#include "support/DesignFace.h"

namespace vocatra {
namespace {

void BM_SpeakerFieldTick(benchmark::State& state) {
    test::DesignFace face;
    face.MutableSkin().VirtualCenterX = 300;
    face.MutableSkin().VirtualCenterY = 250;
    face.MutableSkin().VirtualRadius = 100;
    sim::VirtualExtension extension(u"\\\\.\\Class#VocatraExtension&D5F2&9001");
    extension.Logging = false;
    sim::RecordingSleeper sleeper;
    DriverChannel driver(extension, sleeper);
    (void)driver.ProbeDriverChannel(0xD5F2, 0x9001);
    const bool active = true;
    SpeakerField field(
        {driver, face.MutableState().Settings, face, active, false, nullptr, nullptr});
    (void)field.VirtualReset();
    field.ToggleRotation(true);
    for (auto _ : state) {
        field.Tick();
    }
}
BENCHMARK(BM_SpeakerFieldTick)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace vocatra

BENCHMARK_MAIN();
