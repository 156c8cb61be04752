// Speed of the skinned window: a skin switch with the shipped packs and painting the window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "app/SkinnedWindow.h"
#include "common/FileNames.h"
#include "common/IniProfile.h"
#include "common/Text.h"
#include "qt/FormPainter.h"
#include "qt/QtPictureLoader.h"
#include "qt/QtTextMeasurer.h"
#include "ui/PictureCache.h"

namespace vocatra {
namespace {

// The shipped packs beside the benchmark, started as the program starts, with a choice file
// in a folder of its own so that every switch is stored as a user's would be.
class ShippedPacks {
  public:
    ShippedPacks() : choiceFolder_(std::filesystem::temp_directory_path() / "vocatra-bench") {
        std::filesystem::create_directories(choiceFolder_);
        WriteIniString(choiceFolder_ / ToPath(kConfigFileName), u"Skin", u"DefaultSkin", u"");
        LoadAppConfig(config_, Utf8ToUtf16(VOCATRA_BENCH_PROGRAM_DIR "vocatra"), kConfigFileName);
        window_.emplace(config_, cache_, measurer_, choiceFolder_);
        started_ = window_->StartUp({800, 600, 96}, DeviceState::Absent).ok() &&
                   window_->SkinMenu().Items.size() >= 2;
    }
    ~ShippedPacks() {
        std::error_code error;
        std::filesystem::remove_all(choiceFolder_, error);
    }

    bool Started() const { return started_; }
    SkinnedWindow& Window() { return *window_; }
    PictureCache& Cache() { return cache_; }

  private:
    std::filesystem::path choiceFolder_;
    AppConfig config_;
    QtPictureLoader loader_;
    PictureCache cache_{loader_};
    QtTextMeasurer measurer_;
    std::optional<SkinnedWindow> window_;
    bool started_ = false;
};

// Choosing the other skin of the family from the tray menu, with its pictures decoded before
// (a skin chosen again) or decoded anew (the first choice of a skin).
void SkinSwitch(benchmark::State& state, bool decoded) {
    ShippedPacks packs;
    if (!packs.Started()) {
        state.SkipWithError("the shipped packs did not load");
        return;
    }
    std::size_t next = 1;
    for (auto _ : state) {
        if (!decoded) {
            state.PauseTiming();
            packs.Cache().Clear();
            state.ResumeTiming();
        }
        if (!packs.Window().SkinMenuClick(next)) {
            state.SkipWithError("the skin switch failed");
            return;
        }
        next = 1 - next;
    }
}

void BM_SkinSwitch_Decoded(benchmark::State& state) {
    SkinSwitch(state, true);
}
BENCHMARK(BM_SkinSwitch_Decoded)->Unit(benchmark::kMillisecond);

void BM_SkinSwitch_FirstTime(benchmark::State& state) {
    SkinSwitch(state, false);
}
BENCHMARK(BM_SkinSwitch_FirstTime)->Unit(benchmark::kMillisecond);

// Painting the whole window of each page, as a full repaint after a page switch does.
void BM_PaintWindow(benchmark::State& state) {
    ShippedPacks packs;
    if (!packs.Started() || !packs.Window().SelectPage(static_cast<std::int32_t>(state.range(0)))) {
        state.SkipWithError("the shipped packs did not load");
        return;
    }
    const FormModel& form = packs.Window().Form();
    QImage canvas(form.Width(), form.Height(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&canvas);
        PaintForm(painter, form);
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_PaintWindow)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vocatra

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
