#pragma once

#include <windows.h>

#include <functional>

namespace vocatra::test {

// Dispatches this thread's messages until `done` is signalled, for at most ten seconds;
// whether it was.
bool PumpMessagesUntil(HANDLE done);

// Dispatches the messages already waiting for this thread.
void DispatchWaitingMessages();

// Runs `send` on another thread, as the system sends its notifications, while this thread
// dispatches what arrives; whether it ended in time.
bool SendFromAnotherThread(const std::function<void()>& send);

}  // namespace vocatra::test
