/*
 * Registers a message-only window for device-interface notifications of every class and turns each
 * WM_DEVICECHANGE arrival or completed removal into a queued DeviceEvent. OnMessage runs as the
 * window's messages are dispatched; it appends to the queue and sets the pending event. TakeEvents
 * resets that event and hands over the whole queue, leaving it empty. Wakeup exposes the event
 * only when the registration succeeded, so without one a caller has nothing to wait on.
 */
#include "platform/windows/WindowsDeviceMonitor.h"

#include <dbt.h>
#include <objbase.h>

#include <cstddef>
#include <utility>

namespace vocatra {
namespace {

// A null window yields no registration, which in turn leaves Wakeup with no source.
HDEVNOTIFY RegisterEveryInterfaceClass(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    // The filter is zeroed and names no class GUID, so DEVICE_NOTIFY_ALL_INTERFACE_CLASSES is what
    // makes every interface class report.
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    return RegisterDeviceNotificationW(
        window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
}

// The event a device-change message tells: an arrival or completed removal of a device
// interface; none for other codes and other kinds of record.
std::optional<DeviceEvent> DeviceEventFromBroadcast(WPARAM code, LPARAM record) {
    DeviceEvent event;
    if (code == DBT_DEVICEARRIVAL) {
        event.Kind = DeviceEventKind::Arrival;
    } else if (code == DBT_DEVICEREMOVECOMPLETE) {
        event.Kind = DeviceEventKind::Removal;
    } else {
        return std::nullopt;
    }
    constexpr std::size_t kNameAt = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(record);
    // The record must reach at least the name's offset, or reading the class GUID or the path
    // would run past it; records of other device types are dropped.
    if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        header->dbch_size < kNameAt) {
        return std::nullopt;
    }
    const auto* deviceInterface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(record);
    // 39 wide characters hold a braced GUID string with its terminating zero; StringFromGUID2
    // returns 0 when the buffer is too small.
    wchar_t guid[39] = {};
    if (StringFromGUID2(deviceInterface->dbcc_classguid, guid, 39) == 0) {
        return std::nullopt;
    }
    event.InterfaceClass = reinterpret_cast<const char16_t*>(guid);
    // The path ends at its terminating zero, or at the record's end when a sender left it out.
    const auto* path =
        reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(record) + kNameAt);
    // For a dbch_size of kNameAt + 10 bytes, room is 5 characters, and an odd byte left over is
    // not counted; a size of exactly kNameAt gives room 0 and an empty path.
    const std::size_t room = (header->dbch_size - kNameAt) / sizeof(char16_t);
    std::size_t length = 0;
    while (length < room && path[length] != 0) {
        ++length;
    }
    event.DevicePath.assign(path, length);
    return event;
}

}  // namespace

// pending_ and window_ are built before registration_, in member order, and registration is
// attempted only once the event exists.
WindowsDeviceMonitor::WindowsDeviceMonitor()
    : pending_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      window_(L"Vocatra device notifications",
              [this](UINT message, WPARAM code, LPARAM record) {
                  return OnMessage(message, code, record);
              }),
      registration_(pending_.valid() ? RegisterEveryInterfaceClass(window_.Handle()) : nullptr) {}

WakeSource WindowsDeviceMonitor::Wakeup() const {
    return registration_.valid()
               ? WakeSource::FromEvent(reinterpret_cast<std::uintptr_t>(pending_.get()))
               : WakeSource{};
}

std::vector<DeviceEvent> WindowsDeviceMonitor::TakeEvents() {
    if (pending_.valid()) {
        ResetEvent(pending_.get());
    }
    // Resetting the event and emptying the queue in the same step keeps the event set exactly
    // while events wait.
    return std::exchange(events_, {});
}

std::optional<LRESULT> WindowsDeviceMonitor::OnMessage(UINT message, WPARAM code, LPARAM record) {
    if (message != WM_DEVICECHANGE) {
        return std::nullopt;
    }
    // Without the event, a record is dropped rather than queued, because Wakeup offers nothing
    // that could report it.
    if (std::optional<DeviceEvent> event = DeviceEventFromBroadcast(code, record);
        event && pending_.valid()) {
        events_.push_back(std::move(*event));
        SetEvent(pending_.get());
    }
    // TRUE is returned for every WM_DEVICECHANGE, including codes that are not queued.
    return TRUE;
}

}  // namespace vocatra
