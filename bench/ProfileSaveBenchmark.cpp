// The save at every exit: the stored settings written to "LastProfile.ini" as one replacement
// (a temporary file, synced, renamed) in a fresh folder, on the in-memory chip. Reported as
// the median of repetitions; goal below 5 ms.
#include <benchmark/benchmark.h>

#include "app/Profiles.h"
#include "platform/sim/RecordingSleeper.h"
#include "platform/sim/SimHidBus.h"
#include "platform/sim/VirtualExtension.h"
#include "support/DesignFace.h"
#include "support/FixedChipTarget.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

// A window system that is never asked anything while a profile is written.
class QuietHost final : public FormHost {
  public:
    void LetPendingMessagesRun() override {}
    void ShowWarning(std::u16string_view) override {}
    void Refresh() override {}
    void HideToTray() override {}
    void Minimize() override {}
    void StartWindowDrag() override {}
    void RunTimer(FormTimer, bool) override {}
    std::optional<ProfileSaveChoice> ChooseProfileToSave(const std::filesystem::path&,
                                                         std::u16string_view,
                                                         std::u16string_view) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> ChooseProfileToLoad(
        const std::filesystem::path&) override {
        return std::nullopt;
    }
    void ShowLedDialog() override {}
    bool LedDialogShown() const override { return false; }
    void ShowAbout() override {}
};

void BM_ExitSave(benchmark::State& state) {
    test::TempFolder folder;
    sim::VirtualChip chip(0xD5F2, 0x9001);
    sim::SimHidBus bus;
    bus.Add("/dev/hidraw0", chip);
    test::FixedChipTarget target;
    test::DesignFace face;
    SoundSettings& settings = face.MutableState().Settings;
    ChipMemory memory;
    ChipCommands commands(bus, target, settings, memory);
    Equalizer eq(commands, memory, settings, face);
    eq.StartUp();
    sim::VirtualExtension extension(u"\\\\.\\Class#VocatraExtension&D5F2&9001");
    extension.Logging = false;
    sim::RecordingSleeper sleeper;
    DriverChannel driver(extension, sleeper);
    Environment effects(driver, settings, face);
    const bool active = true;
    SpeakerField field({driver, settings, face, active, false, nullptr, nullptr});
    QuietHost host;
    AppConfig config;
    Profiles profiles(
        {config, settings, memory, commands, eq, effects, field, face, host, active, nullptr});
    const std::filesystem::path file = folder / "LastProfile.ini";
    for (auto _ : state) {
        benchmark::DoNotOptimize(profiles.WriteProfile(file));
        chip.Log.clear();
    }
}
BENCHMARK(BM_ExitSave)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace vocatra

BENCHMARK_MAIN();
