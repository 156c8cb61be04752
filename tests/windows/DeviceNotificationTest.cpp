/*
 * Drives the device monitor and the channel watch by sending WM_DEVICECHANGE messages to their
 * message-only window from a second thread, as the system does, while this thread pumps messages.
 * InterfaceRecord and VolumeRecord build the byte layouts the window handles, and PlugAndUnplug
 * strings six notifications together. Of those six, the tests expect only the two interface
 * arrivals and the interface removal-complete to be queued, in that order. Each test checks that
 * the wake event was set, takes the events, and then checks that the event is clear again.
 */
#include <windows.h>

#include <dbt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/windows/WindowsChannelWatch.h"
#include "platform/windows/WindowsDeviceMonitor.h"
#include "windows/MessagePump.h"

namespace vocatra {
namespace {

constexpr GUID kHidClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr GUID kUsbDeviceClass = {
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
constexpr std::u16string_view kChipHid =
    u"\\\\?\\HID#VID_D5F2&PID_9001&MI_03#7&2d1e3a&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr std::u16string_view kChipUsb =
    u"\\\\?\\USB#VID_D5F2&PID_9001#5&1f2e3d&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// A device-interface record as Windows sends it: header, class, path and its terminating zero;
// `cut` code units of the path's end (and the zero) left out of the size it states.
std::vector<std::uint8_t> InterfaceRecord(const GUID& interfaceClass, std::u16string_view path,
                                          std::size_t cut = 0) {
    // The path begins at dbcc_name, so only the bytes before it count as header; the struct's own
    // one-character name array is not copied as header.
    constexpr std::size_t kNameAt = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    // The vector starts zeroed, so the code unit after the copied path is already the terminating
    // zero.
    std::vector<std::uint8_t> record(kNameAt + (path.size() + 1) * sizeof(char16_t));
    DEV_BROADCAST_DEVICEINTERFACE_W header{};
    // The stated size, not the buffer's, tells the reader where the record ends; each cut code
    // unit takes two bytes off it.
    header.dbcc_size = static_cast<DWORD>(record.size() - cut * sizeof(char16_t));
    header.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    header.dbcc_classguid = interfaceClass;
    std::memcpy(record.data(), &header, kNameAt);
    std::memcpy(record.data() + kNameAt, path.data(), path.size() * sizeof(char16_t));
    return record;
}

std::vector<std::uint8_t> VolumeRecord() {
    std::vector<std::uint8_t> record(sizeof(DEV_BROADCAST_VOLUME));
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = 1u << 4;
    std::memcpy(record.data(), &volume, sizeof volume);
    return record;
}

struct Notification {
    WPARAM Code;
    std::vector<std::uint8_t> Record;  // none: a message without one
};

// What a plug and unplug of the chip, with other news between, sends to the window.
std::vector<Notification> PlugAndUnplug() {
    std::vector<Notification> sent;
    sent.push_back({DBT_DEVICEARRIVAL, InterfaceRecord(kUsbDeviceClass, kChipUsb)});
    // This notification carries no record, so it goes out with an lParam of zero; it is expected
    // to add no event.
    sent.push_back({DBT_DEVNODES_CHANGED, {}});
    sent.push_back({DBT_DEVICEARRIVAL, InterfaceRecord(kHidClass, kChipHid)});
    // A volume record is not a device-interface record, and no event is expected from it.
    sent.push_back({DBT_DEVICEARRIVAL, VolumeRecord()});
    // A query-remove is also absent from the expected events; only the removal-complete below
    // counts.
    sent.push_back({DBT_DEVICEQUERYREMOVE, InterfaceRecord(kHidClass, kChipHid)});
    // Cutting 40 code units drops the zero and the path's last 39 from the stated size, which is
    // why the removal is expected to carry a path 39 units shorter.
    sent.push_back({DBT_DEVICEREMOVECOMPLETE, InterfaceRecord(kHidClass, kChipHid, 40)});
    return sent;
}

// Sends them to the named message-only window from another thread, as the system does, while
// this thread dispatches; the window's queue hands them over only then.
void SendToWindow(const wchar_t* name, const std::vector<Notification>& notifications) {
    const HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, name);
    ASSERT_NE(window, nullptr) << "no message-only window of that name";
    // SendMessageTimeoutW on that thread blocks until this thread, pumping inside
    // SendFromAnotherThread, has handled the message, so each record stays alive for its whole
    // call and the messages arrive in order.
    ASSERT_TRUE(test::SendFromAnotherThread([&] {
        for (const Notification& sent : notifications) {
            const auto record =
                sent.Record.empty() ? LPARAM{0} : reinterpret_cast<LPARAM>(sent.Record.data());
            SendMessageTimeoutW(window, WM_DEVICECHANGE, sent.Code, record, SMTO_BLOCK, 10'000,
                                nullptr);
        }
    }));
}

bool Signalled(const WakeSource& wake) {
    // A zero timeout polls the event's state without blocking.
    return WaitForSingleObject(reinterpret_cast<HANDLE>(wake.EventHandle()), 0) == WAIT_OBJECT_0;
}

TEST(WindowsDeviceMonitor, QueuesInterfaceArrivalsAndRemovalsAndSignalsWhileAnyWait) {
    WindowsDeviceMonitor monitor;
    const WakeSource wake = monitor.Wakeup();
    ASSERT_EQ(wake.Kind(), WakeKind::Event);
    EXPECT_FALSE(Signalled(wake));

    SendToWindow(L"Vocatra device notifications", PlugAndUnplug());
    EXPECT_TRUE(Signalled(wake));
    const std::vector<DeviceEvent> events = monitor.TakeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Kind, DeviceEventKind::Arrival);
    // The class is reported as the uppercase, braced text of the record's GUID.
    EXPECT_EQ(events[0].InterfaceClass, u"{A5DCBF10-6530-11D2-901F-00C04FB951ED}");
    EXPECT_EQ(events[0].DevicePath, kChipUsb);
    EXPECT_EQ(events[1].Kind, DeviceEventKind::Arrival);
    EXPECT_EQ(events[1].InterfaceClass, kHidInterfaceClass);
    EXPECT_EQ(events[1].DevicePath, kChipHid);
    // A record whose stated size ends before the path does holds the path up to its end.
    EXPECT_EQ(events[2].Kind, DeviceEventKind::Removal);
    EXPECT_EQ(events[2].InterfaceClass, kHidInterfaceClass);
    EXPECT_EQ(events[2].DevicePath, kChipHid.substr(0, kChipHid.size() - 39));

    EXPECT_FALSE(Signalled(wake)) << "nothing waits once taken";
    EXPECT_TRUE(monitor.TakeEvents().empty());
}

TEST(WindowsChannelWatch, TellsEveryInterfaceThatCameOrWentByItsPath) {
    WindowsChannelWatch watch;
    const WakeSource wake = watch.Wakeup();
    ASSERT_EQ(wake.Kind(), WakeKind::Event);

    // The channel watch is reached through the same window name as the device monitor.
    SendToWindow(L"Vocatra device notifications", PlugAndUnplug());
    EXPECT_TRUE(Signalled(wake));
    const std::vector<ChannelEvent> events = watch.TakeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Kind, ChannelEventKind::Appeared);
    EXPECT_EQ(events[0].DeviceName, kChipUsb);
    EXPECT_EQ(events[1].Kind, ChannelEventKind::Appeared);
    EXPECT_EQ(events[1].DeviceName, kChipHid);
    // Only the kind of the removal is checked here, not its cut-short name.
    EXPECT_EQ(events[2].Kind, ChannelEventKind::Vanished);
    EXPECT_FALSE(Signalled(wake));
}

}  // namespace
}  // namespace vocatra
