// The demo's window left alone: after every page has been shown once, the window runs for
// SECONDS while every timer event is counted. The window's own timers (the speaker field's
// motion, the test tone's bee) run only while something moves, so an idle window must show
// none of theirs. Also printed: every timer event of the process and its voluntary context
// switches, for comparison with what Qt itself does. Exit code 1 when our timers woke up.
// Usage: idle_wakeups_bench [SECONDS]   (run by bench/idle-wakeups.sh)
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/VocatraMain.h"
#include "common/Text.h"
#include "qt/MainWindow.h"
#include "qt/PlatformAssembly.h"
#include "qt/QtFormHost.h"

namespace {

long VoluntarySwitches() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("voluntary_ctxt_switches:")) {
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    return -1;
}

class TimerCounter final : public QObject {
  public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            ++all;
            const QString name = receiver->objectName();
            if (name == QStringLiteral("speakerMotionTimer") ||
                name == QStringLiteral("beeTimer")) {
                ++ours;
            }
        }
        return false;
    }
    long all = 0;
    long ours = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QApplication application(argc, argv);
    vocatra::AppConfig config;
    vocatra::LoadAppConfig(config, vocatra::Utf8ToUtf16(VOCATRA_BENCH_PROGRAM_DIR "vocatra"),
                           vocatra::kConfigFileName);
    auto assembly =
        std::move(vocatra::PlatformAssembly::Create(vocatra::DeviceWorld::Demo, {})).value();
    vocatra::QtFormHost host(QStringLiteral("Vocatra"));
    vocatra::TAudioMainForm form(config, assembly->Services(), host);
    if (!form.MainWindowConstruction({1920, 1080, 96})) {
        std::fputs("the demo window did not start\n", stderr);
        return 2;
    }
    vocatra::MainWindow window(form.Window(), QStringLiteral("Vocatra"), true);
    host.Attach(form, window, assembly->Monitor(), false);
    window.show();
    for (const char* tab :
         {"PageEffectLabel", "PageMicLabel", "PageVirtual7p1Label", "PageEQLabel"}) {
        const vocatra::Control& c = form.Window().Form().Get(tab);
        const std::int32_t x = c.Left + c.Width / 2;
        const std::int32_t y = c.Top + c.Height / 2;
        form.OnPointerPress(x, y, x, y);
        form.OnPointerRelease(x, y, x, y);
        QApplication::processEvents();
    }
    TimerCounter counter;
    application.installEventFilter(&counter);
    const long switchesBefore = VoluntarySwitches();
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    QApplication::exec();
    application.removeEventFilter(&counter);
    // The single shot that ends the run is the one timer event of our making here.
    std::printf(
        "idle demo window, %d s after visiting every page: %ld wake-ups of its own timers "
        "(goal 0), %ld timer events in all (the run's end among them), %ld voluntary "
        "context switches\n",
        seconds, counter.ours, counter.all, VoluntarySwitches() - switchesBefore);
    form.ShutdownSequence();
    return counter.ours == 0 ? 0 : 1;
}
