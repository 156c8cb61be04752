// The start-up yardstick seen from outside: starts a program and watches the X server until a
// window of that program is shown with its pixels drawn (not all one colour, on a black root),
// then kills the program and takes its CPU time and peak memory from the kernel's own
// accounting (wait4). Prints "WALL_US CPU_US MAXRSS_KIB".
//   first-frame SECONDS COMMAND [ARGUMENT...]
// Exit status 1 when the program ended, or showed nothing within SECONDS.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long NowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000LL + now.tv_nsec / 1000;
}

// The process ID a window's owner gave it (_NET_WM_PID), or 0.
unsigned long OwnerOf(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &left, &data) == Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && count == 1) {
            pid = *reinterpret_cast<unsigned long*>(data);
        }
    }
    XFree(data);
    return pid;
}

// Whether the window's pixels on the screen hold more than one colour.
bool Drawn(Display* display, Window window, const XWindowAttributes& attributes) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long first = XGetPixel(image, 0, 0);
    bool drawn = false;
    for (int y = 0; y < attributes.height && !drawn; ++y) {
        for (int x = 0; x < attributes.width && !drawn; ++x) {
            drawn = XGetPixel(image, x, y) != first;
        }
    }
    XDestroyImage(image);
    return drawn;
}

// Whether a shown top-level window of the process has its pixels drawn.
bool FrameShown(Display* display, pid_t pid, Atom pidAtom) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return false;
    }
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes{};
        shown = XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable &&
                OwnerOf(display, children[i], pidAtom) == static_cast<unsigned long>(pid) &&
                Drawn(display, children[i], attributes);
    }
    XFree(children);
    return shown;
}

// A window gone between the listing and the look at it is no error here.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3 || std::atoi(argv[1]) <= 0) {
        std::fputs("usage: first-frame SECONDS COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("first-frame: no X server on $DISPLAY\n", stderr);
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const long long deadline = NowUs() + std::atoi(argv[1]) * 1'000'000LL;
    const long long start = NowUs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    if (pid < 0) {
        std::perror("first-frame: fork");
        return 1;
    }
    bool shown = false;
    int status = 0;
    while (!shown && NowUs() < deadline && waitpid(pid, &status, WNOHANG) == 0) {
        shown = FrameShown(display, pid, pidAtom);
        if (!shown) {
            const timespec pause{0, 2'000'000};
            nanosleep(&pause, nullptr);
        }
    }
    const long long end = NowUs();
    rusage usage{};
    if (!shown) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        std::fprintf(stderr, "first-frame: %s showed no window within %s s\n", argv[2], argv[1]);
        return 1;
    }
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1'000'000LL +
                          usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    std::printf("%lld %lld %ld\n", end - start, cpu, usage.ru_maxrss);
    return 0;
}
