#pragma once

#include <optional>

#include "platform/ResumeWatch.h"
#include "platform/windows/MessageOnlyWindow.h"
#include "platform/windows/NotificationHandles.h"

namespace vocatra {

// Wake-ups as WM_POWERBROADCAST tells them to a message-only window of the watch's own (named
// "Vocatra resume watch"), registered for them with RegisterSuspendResumeNotification since a
// message-only window hears no broadcast. Every resume brings PBT_APMRESUMEAUTOMATIC, and
// PBT_APMRESUMESUSPEND after it when a user woke the system: one wake-up either way. Where the
// registration is refused (before Windows 8) nothing is told.
class WindowsResumeWatch final : public ResumeWatch {
  public:
    WindowsResumeWatch();

    void Watch(std::function<void()> resumed) override { resumed_ = std::move(resumed); }

  private:
    std::optional<LRESULT> OnMessage(UINT message, WPARAM event);

    std::function<void()> resumed_;
    bool automaticTold_ = false;  // a PBT_APMRESUMESUSPEND now belongs to the same wake-up
    MessageOnlyWindow window_;
    // Ended before the window goes.
    SuspendResumeNotification registration_;
};

}  // namespace vocatra
