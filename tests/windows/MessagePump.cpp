/*
 * Test helpers that let messages sent from a worker thread reach windows owned by the test thread.
 * SendFromAnotherThread runs the sender on a new thread and pumps this thread's queue until the
 * sender sets a manual-reset event, giving up after ten seconds.
 */
#include "windows/MessagePump.h"

#include <thread>

namespace vocatra::test {

void DispatchWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool PumpMessagesUntil(HANDLE done) {
    const ULONGLONG deadline = GetTickCount64() + 10'000;
    for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
        const DWORD woken = MsgWaitForMultipleObjects(
            1, &done, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) {
            return true;
        }
        // Anything other than queued input, such as a timeout or a failed wait, ends the pump
        // unsuccessfully.
        if (woken != WAIT_OBJECT_0 + 1) {
            return false;
        }
        DispatchWaitingMessages();
    }
    return false;
}

bool SendFromAnotherThread(const std::function<void()>& send) {
    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread sender([&] {
        send();
        SetEvent(done);
    });
    const bool ended = PumpMessagesUntil(done);
    // The thread is joined even after a timeout, so this still waits for the sender to finish.
    sender.join();
    CloseHandle(done);
    return ended;
}

}  // namespace vocatra::test
