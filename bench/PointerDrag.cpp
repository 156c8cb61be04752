// The pointer of the slider-drag benchmark: a left-button drag as a user makes it, through the
// X server's test extension. It presses at a point, moves the pointer along one axis REACH
// pixels to either side of it and back, one full sweep a second, RATE events a second, and
// releases. Each event goes out at its own time, however long the earlier ones took.
//   pointer-drag X Y x|y REACH EVENTS RATE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Where the sweep stands at the fraction `phase` of its second: 0, up to 1, down to -1, back.
double Sweep(double phase) {
    if (phase < 0.25) {
        return 4 * phase;
    }
    return phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
}

void SleepUntil(const timespec& start, long long offsetNs) {
    const long long ns = start.tv_nsec + offsetNs;
    const timespec until{start.tv_sec + static_cast<time_t>(ns / 1'000'000'000),
                         static_cast<long>(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 7 || (std::string_view(argv[3]) != "x" && std::string_view(argv[3]) != "y")) {
        std::fputs("usage: pointer-drag X Y x|y REACH EVENTS RATE\n", stderr);
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const bool horizontal = std::string_view(argv[3]) == "x";
    const int reach = std::atoi(argv[4]);
    const int events = std::atoi(argv[5]);
    const int rate = std::atoi(argv[6]);
    if (rate <= 0 || events < 0) {
        std::fputs("pointer-drag: EVENTS and RATE must be positive\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int unused = 0;
    if (display == nullptr || !XTestQueryExtension(display, &unused, &unused, &unused, &unused)) {
        std::fputs("pointer-drag: no X server with the XTEST extension on $DISPLAY\n", stderr);
        return 1;
    }
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int i = 1; i <= events; ++i) {
        SleepUntil(start, 1'000'000'000LL * i / rate);
        const int along = static_cast<int>(std::lround(reach * Sweep(double(i % rate) / rate)));
        XTestFakeMotionEvent(display, -1, horizontal ? x + along : x, horizontal ? y : y - along,
                             CurrentTime);
        XFlush(display);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
