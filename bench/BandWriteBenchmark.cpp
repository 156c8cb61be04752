// One equalizer band write as a slider move issues it: open the chip, the nested bypass
// command on a second handle (read-modify-write of 0x129 and the closing report), then the
// band's two registers and the closing report: two opens, nine output and one input report.
// Measured through the real hidraw code on an emulated chip with 20 other hidraw nodes
// enumerated before it, and through the in-memory bus. The parts of the hidraw path are
// measured too: the node listing, one register write and one bare ioctl, which under umockdev
// is a round trip to the emulator's thread and so shows how much of the total is emulation.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "device/HidTransport.h"
#include "features/ChipCommands.h"
#include "platform/linux/HidrawBus.h"
#include "platform/sim/SimHidBus.h"
#include "support/ChipTestbed.h"
#include "support/FixedChipTarget.h"

namespace vocatra {
namespace {

constexpr int kOtherNodes = 20;

// The equalizer's band write with writes enabled, as a slider move sends it.
void WriteBand(HidBus& bus, std::uint16_t value) {
    test::FixedChipTarget target;
    SoundSettings settings;
    settings.WritesEnabled = 1;
    ChipMemory memory;
    ChipCommands commands(bus, target, settings, memory);
    benchmark::DoNotOptimize(commands.WriteEqBand(0, value));
}

// Twenty other HID devices (each answering with other IDs), then the chip.
struct EmulatedDevices {
    EmulatedDevices() {
        for (int i = 0; i < kOtherNodes; ++i) {
            others.push_back(std::make_unique<sim::VirtualChip>(0x046D, 0xC000 + i));
            testbed.AddUsbChip(*others.back(), "0100", 1);
        }
        testbed.AddUsbChip(chip);
    }

    test::ChipTestbed testbed;
    std::vector<std::unique_ptr<sim::VirtualChip>> others;
    sim::VirtualChip chip{0xD5F2, 0x9001};
    HidrawBus bus;
};

void BM_BandWriteHidraw(benchmark::State& state) {
    EmulatedDevices devices;
    std::uint16_t value = 0;
    for (auto _ : state) {
        WriteBand(devices.bus, value++ & 0x7FF);
        devices.chip.Log.clear();
    }
}
BENCHMARK(BM_BandWriteHidraw)->Unit(benchmark::kMicrosecond);

void BM_BandWriteInMemory(benchmark::State& state) {
    std::vector<std::unique_ptr<sim::VirtualChip>> others;
    sim::SimHidBus bus;
    for (int i = 0; i < kOtherNodes; ++i) {
        others.push_back(std::make_unique<sim::VirtualChip>(0x046D, 0xC000 + i));
        bus.Add("/dev/hidraw" + std::to_string(i), *others.back());
    }
    sim::VirtualChip chip(0xD5F2, 0x9001);
    bus.Add("/dev/hidraw" + std::to_string(kOtherNodes), chip);
    std::uint16_t value = 0;
    for (auto _ : state) {
        WriteBand(bus, value++ & 0x7FF);
        chip.Log.clear();
    }
}
BENCHMARK(BM_BandWriteInMemory)->Unit(benchmark::kMicrosecond);

void BM_HidrawListing(benchmark::State& state) {
    EmulatedDevices devices;
    for (auto _ : state) {
        benchmark::DoNotOptimize(devices.bus.ListInterfaces());
    }
}
BENCHMARK(BM_HidrawListing)->Unit(benchmark::kMicrosecond);

void BM_HidrawRegisterWrite(benchmark::State& state) {
    EmulatedDevices devices;
    ChipHandle handle = OpenChip(devices.bus, 0xD5F2, 0x9001);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteChipRegister(*handle, 0x0120, 1));
        devices.chip.Log.clear();
    }
}
BENCHMARK(BM_HidrawRegisterWrite)->Unit(benchmark::kMicrosecond);

void BM_EmulatedIoctl(benchmark::State& state) {
    EmulatedDevices devices;
    ChipHandle handle = OpenChip(devices.bus, 0xD5F2, 0x9001);
    for (auto _ : state) {
        benchmark::DoNotOptimize(handle->Attributes());
    }
}
BENCHMARK(BM_EmulatedIoctl)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vocatra

int main(int argc, char** argv) {
    if (!vocatra::test::RunUnderUmockdevWrapper(argc, argv)) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
