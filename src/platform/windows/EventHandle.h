#pragma once

#include <windows.h>

#include <cstdint>

#include "common/OwnedHandle.h"
#include "platform/WakeSource.h"

namespace vocatra {

inline bool CloseWindowsHandle(HANDLE handle) {
    return CloseHandle(handle) != FALSE;
}

// An event the back end signals for the main loop; null when it could not be made.
using EventHandle = OwnedHandle<HANDLE, nullptr, CloseWindowsHandle>;

inline EventHandle MakeEvent(bool manualReset) {
    return EventHandle(CreateEventW(nullptr, manualReset, FALSE, nullptr));
}

inline WakeSource WakeOn(const EventHandle& event) {
    return WakeSource::FromEvent(reinterpret_cast<std::uintptr_t>(event.get()));
}

}  // namespace vocatra
