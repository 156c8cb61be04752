/*
 * Checks that WindowsResumeWatch calls back on the thread that dispatches its window's power
 * messages, once per wake-up. Also checks that WindowsSleeper returns for negative, zero and short
 * waits.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/WindowsResumeWatch.h"
#include "platform/windows/WindowsSleeper.h"
#include "windows/MessagePump.h"

namespace vocatra {
namespace {

TEST(WindowsResumeWatch, RunsOnThisThreadOncePerWakeUp) {
    struct Case {
        std::vector<WPARAM> Told;
        int WakeUps;
    };
    // A resume-automatic and a resume-suspend together count as one wake-up unless a suspend comes
    // between them; a suspend or a power-status change alone counts as none.
    const Case cases[] = {
        {{PBT_APMRESUMEAUTOMATIC}, 1},
        {{PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND}, 1},
        {{PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND, PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC}, 2},
        {{PBT_APMRESUMESUSPEND}, 1},
        {{PBT_APMSUSPEND, PBT_APMPOWERSTATUSCHANGE}, 0},
    };
    for (const Case& told : cases) {
        WindowsResumeWatch watch;
        int wakeUps = 0;
        const DWORD userInterfaceThread = GetCurrentThreadId();
        watch.Watch([&] {
            EXPECT_EQ(GetCurrentThreadId(), userInterfaceThread);
            ++wakeUps;
        });
        const HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, L"Vocatra resume watch");
        ASSERT_NE(window, nullptr);
        for (const WPARAM event : told.Told) {
            // Posting only queues the message, so nothing runs until DispatchWaitingMessages.
            ASSERT_NE(PostMessageW(window, WM_POWERBROADCAST, event, 0), 0);
        }
        EXPECT_EQ(wakeUps, 0) << "told only as the messages are dispatched";
        test::DispatchWaitingMessages();
        EXPECT_EQ(wakeUps, told.WakeUps) << told.Told.size() << " events";
    }
}

TEST(WindowsSleeper, ReturnsFromEveryWaitAskedFor) {
    WindowsSleeper sleeper;
    // A negative wait must return as well.
    for (const auto wait : {std::chrono::milliseconds(-5), std::chrono::milliseconds(0),
                            std::chrono::milliseconds(1)}) {
        sleeper.Sleep(wait);
    }
}

}  // namespace
}  // namespace vocatra
