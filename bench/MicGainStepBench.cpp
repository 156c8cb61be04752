// One step of the microphone gain slider end to end against a PulseAudio daemon of its own: the
// percent from the slider's place written to the chip's recording device, read back, and the
// slider and value label placed from the answer on the user-interface thread. The reference is
// one read of the gain alone, the least a step can cost; the two alternate. Prints both medians,
// the median of the per-pair ratios and its spread (25th to 75th percentile). Goal: a step's
// median below 5 ms.
// Usage: mic_gain_step_bench [PAIRS]
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "MicBenchRig.h"
#include "Percentile.h"

namespace vocatra {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs events until the value label shows `percent`; every wait is bounded.
bool Shows(bench::MicBenchRig& rig, std::int32_t percent) {
    const std::u16string wanted = [percent] {
        const std::string text = std::to_string(percent);
        return std::u16string(text.begin(), text.end());
    }();
    Control& label = rig.Face().Form().Get("MicValueLabel");
    for (int i = 0; i < 50 && label.Caption != wanted; ++i) {
        rig.Pump(std::chrono::milliseconds(100));
    }
    return label.Caption == wanted;
}

}  // namespace
}  // namespace vocatra

int main(int argc, char** argv) {
    using namespace vocatra;
    const int pairs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
    bench::MicBenchRig rig;
    Control& slider = rig.Face().Form().Get("MicSliderImage");
    Control& label = rig.Face().Form().Get("MicValueLabel");
    std::vector<double> steps, reads, ratios;
    for (int i = 0; i < pairs + pairs / 10; ++i) {  // the first tenth warms up
        const std::int32_t percent = 20 + i % 60;
        slider.Top = 100 + 100 - percent;
        auto start = Clock::now();
        rig.Mic().SetMicGainFromSlider();
        if (!Shows(rig, percent)) {
            std::fputs("a gain step was not answered\n", stderr);
            return 1;
        }
        const double step = Milliseconds(Clock::now() - start);
        label.Caption.clear();
        start = Clock::now();
        rig.Mic().ReadMicState();  // the gain, then the switches, of which only the gain counts
        if (!Shows(rig, percent)) {
            std::fputs("a gain read was not answered\n", stderr);
            return 1;
        }
        const double read = Milliseconds(Clock::now() - start);
        while (rig.Pump(std::chrono::milliseconds(20))) {
        }
        if (i >= pairs / 10) {
            steps.push_back(step);
            reads.push_back(read);
            ratios.push_back(step / read);
        }
    }
    std::printf("gain step (write and read back): median %.3f ms\n", bench::Percentile(steps, 0.5));
    std::printf("gain read alone:                 median %.3f ms\n", bench::Percentile(reads, 0.5));
    std::printf("ratio: median %.2f (25th %.2f, 75th %.2f) over %zu pairs\n",
                bench::Percentile(ratios, 0.5), bench::Percentile(ratios, 0.25),
                bench::Percentile(ratios, 0.75), ratios.size());
    return 0;
}
