/*
 * Routes termination signals to the event loop with the self-pipe pattern. The handler writes the
 * signal number as one byte into a socket pair, and a socket notifier on the other end drains the
 * bytes and emits terminationRequested. The pair and the flag live at file scope, shared by every
 * instance. The destructor restores default handling before closing both ends.
 */
#include "qt/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <pthread.h>

#include <csignal>

namespace vocatra {
namespace {

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t endAtOnce = 0;

// Runs in signal context, so it calls only write, raise and sigaction, which are
// async-signal-safe.
void OnSignal(int signal) {
    // The default disposition is put back and the signal raised again, so the process ends as it
    // would without a handler.
    if (endAtOnce != 0) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(signal, &fallback, nullptr);
        ::raise(signal);
        return;
    }
    // The write end is non-blocking, so a full buffer drops the byte instead of stalling the
    // handler; a byte already queued still wakes the notifier.
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Drains everything, so several signals that arrive before the loop runs give one
        // emission.
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        emit terminationRequested();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

void TerminationSignals::EndAtOnce(bool atOnce) {
    endAtOnce = atOnce ? 1 : 0;
    // A preloaded library can leave this thread's signals blocked (umockdev's path traps do
    // when another thread races them), and a blocked request would wait for ever.
    sigset_t ours;
    sigemptyset(&ours);
    for (const int signal : kSignals) {
        sigaddset(&ours, signal);
    }
    ::pthread_sigmask(SIG_UNBLOCK, &ours, nullptr);
}

TerminationSignals::~TerminationSignals() {
    endAtOnce = 0;
    // Handlers return to the default before the descriptors close, so the handler is not left
    // writing to a closed end.
    for (const int signal : kSignals) {
        std::signal(signal, SIG_DFL);
    }
    notifier_.reset();
    for (int& fd : signalPipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

}  // namespace vocatra
