/*
 * Turns the resume messages of WM_POWERBROADCAST, received on its own message-only window, into
 * one call of the watched callback per wake-up.
 */
#include "platform/windows/WindowsResumeWatch.h"

#include <utility>

namespace vocatra {
namespace {

HPOWERNOTIFY RegisterSuspendResume(HWND window) {
    return window == nullptr
               ? nullptr
               : RegisterSuspendResumeNotification(window, DEVICE_NOTIFY_WINDOW_HANDLE);
}

}  // namespace

WindowsResumeWatch::WindowsResumeWatch()
    : window_(L"Vocatra resume watch",
              [this](UINT message, WPARAM event, LPARAM) { return OnMessage(message, event); }),
      registration_(RegisterSuspendResume(window_.Handle())) {}

std::optional<LRESULT> WindowsResumeWatch::OnMessage(UINT message, WPARAM event) {
    if (message != WM_POWERBROADCAST) {
        return std::nullopt;
    }
    bool resumed = false;
    if (event == PBT_APMRESUMEAUTOMATIC) {
        resumed = true;
        automaticTold_ = true;
    } else if (event == PBT_APMRESUMESUSPEND) {
        // A PBT_APMRESUMESUSPEND right after an automatic resume belongs to the same wake-up and
        // is swallowed; one that comes alone fires the callback, and the flag is cleared either
        // way.
        resumed = !std::exchange(automaticTold_, false);
    } else if (event == PBT_APMSUSPEND) {
        // Clearing the flag on suspend keeps a stale flag from swallowing the next wake-up's user
        // resume.
        automaticTold_ = false;
    }
    if (resumed && resumed_) {
        resumed_();
    }
    return TRUE;
}

}  // namespace vocatra
