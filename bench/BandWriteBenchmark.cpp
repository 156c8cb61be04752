// One equalizer band write as a slider move issues it: open the chip, the nested bypass
// command on a second handle (read-modify-write of 0x129 and the closing report), then the
// band's two registers and the closing report: two opens, nine output and one input report.
// Measured through the real hidraw code on an emulated chip with 20 other hidraw nodes
// enumerated before it and with none (the other devices must cost nothing: they are never
// opened and the listing is kept between hot-plug events, as the program keeps it), and
// through the in-memory bus. The parts of the hidraw path are
// measured too: the node listing, one register write and one bare ioctl, which under umockdev
// is a round trip to the emulator's thread and so shows how much of the total is emulation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Percentile.h"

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

// Other HID devices (each answering with other IDs), then the chip.
struct EmulatedDevices {
    explicit EmulatedDevices(int otherNodes = kOtherNodes) {
        bus.FollowChanges();
        for (int i = 0; i < otherNodes; ++i) {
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
    EmulatedDevices devices(static_cast<int>(state.range(0)));
    std::uint16_t value = 0;
    for (auto _ : state) {
        WriteBand(devices.bus, value++ & 0x7FF);
        devices.chip.Log.clear();
    }
}
BENCHMARK(BM_BandWriteHidraw)
    ->ArgName("others")
    ->Arg(0)
    ->Arg(kOtherNodes)
    ->Unit(benchmark::kMicrosecond);

// The same writes with the other nodes plugged and unplugged by turns, so that both sides see
// the same machine: the ratio of the two medians of each pair, then the median and spread of
// the ratios over the pairs.
void BM_BandWriteOtherNodesRatio(benchmark::State& state) {
    constexpr int kWritesPerSide = 10;
    test::ChipTestbed testbed;
    sim::VirtualChip chip(0xD5F2, 0x9001);
    std::vector<std::unique_ptr<sim::VirtualChip>> others;
    for (int i = 0; i < kOtherNodes; ++i) {
        others.push_back(std::make_unique<sim::VirtualChip>(0x046D, 0xC000 + i));
    }
    std::vector<test::ChipTestbed::UsbChip> plugged;
    for (const auto& other : others) {
        plugged.push_back(testbed.AddUsbChip(*other, "0100", 1));
    }
    testbed.AddUsbChip(chip);
    HidrawBus bus;
    bus.FollowChanges();
    std::uint16_t value = 0;
    // The median time of one write after the listing was renewed, as after a hot-plug event.
    const auto side = [&] {
        bus.ListChanged();
        WriteBand(bus, value++ & 0x7FF);
        std::vector<double> times;
        for (int i = 0; i < kWritesPerSide; ++i) {
            const auto start = std::chrono::steady_clock::now();
            WriteBand(bus, value++ & 0x7FF);
            times.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            chip.Log.clear();
        }
        return bench::Percentile(times, 0.5);
    };
    std::vector<double> ratios;
    for (auto _ : state) {
        const double withOthers = side();
        for (const auto& usb : plugged) {
            testbed.Remove(usb);
        }
        plugged.clear();
        const double alone = side();
        for (const auto& other : others) {
            plugged.push_back(testbed.AddUsbChip(*other, "0100", 1));
        }
        ratios.push_back(withOthers / alone);
    }
    state.counters["ratio_median"] = bench::Percentile(ratios, 0.5);
    state.counters["ratio_p10"] = bench::Percentile(ratios, 0.1);
    state.counters["ratio_p90"] = bench::Percentile(ratios, 0.9);
}
BENCHMARK(BM_BandWriteOtherNodesRatio)->Iterations(15)->Unit(benchmark::kMillisecond);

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

// The listing as a hot-plug event leaves it to be made afresh.
void BM_HidrawListing(benchmark::State& state) {
    EmulatedDevices devices;
    for (auto _ : state) {
        devices.bus.ListChanged();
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
