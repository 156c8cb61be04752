#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/windows/CallHandle.h"

namespace vocatra {

inline HANDLE Raw(SystemHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Opens a device for reading and writing, shared with other opens for both, synchronous (its
// requests are made one at a time); INVALID_HANDLE_VALUE with the reason in GetLastError when
// it does not open.
inline HANDLE OpenDeviceFile(std::u16string_view path) {
    const std::u16string terminated(path);
    return CreateFileW(reinterpret_cast<const wchar_t*>(terminated.c_str()),
                       GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

}  // namespace vocatra
