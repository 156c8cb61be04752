#pragma once

#include <windows.h>

#include "common/OwnedHandle.h"

namespace vocatra {

namespace notification_handles {
inline bool CloseEvent(HANDLE event) {
    return CloseHandle(event) != 0;
}
inline bool EndDeviceNotification(HDEVNOTIFY registration) {
    return UnregisterDeviceNotification(registration) != 0;
}
inline bool EndSuspendResumeNotification(HPOWERNOTIFY registration) {
    return UnregisterSuspendResumeNotification(registration) != 0;
}
}  // namespace notification_handles

// The handles of the notifications a window registers for, and of the event that tells the
// main loop about them; each released once.
using EventHandle = OwnedHandle<HANDLE, nullptr, notification_handles::CloseEvent>;
using DeviceNotification =
    OwnedHandle<HDEVNOTIFY, nullptr, notification_handles::EndDeviceNotification>;
using SuspendResumeNotification =
    OwnedHandle<HPOWERNOTIFY, nullptr, notification_handles::EndSuspendResumeNotification>;

}  // namespace vocatra
