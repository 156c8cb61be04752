/*
 * Tracks one served chip through start-up detection, plug events and driver-extension events.
 * DetectDevice and OnDeviceArrival search the tree for a supported hardware ID, take its IDs, try
 * to open the chip and probe the driver channel. Show turns the outcome into a DeviceState,
 * switches settings writes and tells the host. OnChannelEvents moves between Active and
 * PresentWithoutDriver as the extension comes and goes. arrivalPending_ carries an arrival that
 * waited for the extension on to ChipArrived.
 */
#include "app/DevicePresence.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/ChipAccess.h"
#include "common/Diagnostics.h"
#include "device/DeviceIdMgr.h"

namespace vocatra {

void DevicePresence::Show(DeviceState state) {
    State = state;
    DeviceActive = state == DeviceState::Active;
    // Settings writes are enabled only in the Active state and blocked in every other.
    settings_.WritesEnabled = DeviceActive ? 1 : 0;
    host_.ShowDeviceState(state);
}

void DevicePresence::TakeIds(const DeviceSearchResult& result) {
    const VidPid ids = ParseVidPid(result.HardwareId);
    DeviceVendorId = ids.VendorId;
    DeviceProductId = ids.ProductId;
}

DeviceState DevicePresence::SayWhenRefused() {
    const auto refusal = ChipAccessRefusal(services_.Hid, DeviceVendorId, DeviceProductId);
    if (!refusal) {
        return DeviceState::Absent;
    }
    Diagnostic(*refusal);
    // exchange returns the old flag, so the box appears only once per object. refusalShown_ is
    // never cleared, not even on removal.
    if (!std::exchange(refusalShown_, true)) {
        host_.ShowAccessRefused(*refusal);
    }
    return DeviceState::PresentWithoutAccess;
}

void DevicePresence::DetectDevice(const SupportedDevices& devices) {
    TakeIds(FindSupportedDevice(services_.Tree, devices));
    // At start-up an opened handle is kept in DeviceHandle; removal later closes it.
    DeviceHandle = OpenChip(services_.Hid, DeviceVendorId, DeviceProductId);
    DeviceState state = DeviceState::Absent;
    if (DeviceHandle) {
        state = services_.Driver.ProbeDriverChannel(DeviceVendorId, DeviceProductId) == 0
                    ? DeviceState::Active
                    : DeviceState::PresentWithoutDriver;
    } else if (DeviceVendorId != 0) {
        state = SayWhenRefused();
    }
    Show(state);
}

void DevicePresence::Activate() {
    // The LED line is restored first; Show(Active) then enables writes before the 100 ms pause,
    // the driver channel's init and the settings being sent again.
    host_.RestoreLedLine();
    Show(DeviceState::Active);
    services_.Sleep.Sleep(std::chrono::milliseconds(100));
    services_.Driver.InitDriverChannel(SpeakerVector{});
    host_.ReapplySettings();
}

void DevicePresence::OnDeviceChange(const DeviceEvent& event) {
    if (event.Kind == DeviceEventKind::Arrival) {
        OnDeviceArrival(event);
    } else {
        OnDeviceRemoval(event);
    }
}

void DevicePresence::HandlePendingEvents(DeviceMonitor& monitor) {
    for (const auto& event : monitor.TakeEvents()) {
        OnDeviceChange(event);
    }
}

void DevicePresence::OnDeviceArrival(const DeviceEvent&) {
    Diagnostic(u"DeviceArrival1");
    // The microphone state is tried on every arrival event until one read succeeds, even when the
    // guard below returns.
    if (!MicStateKnown && host_.ReadMicStateOfChip(DeviceVendorId, DeviceProductId)) {
        MicStateKnown = true;
    }
    // The chip found at start-up is still there, or one plug's later events: the chip has had
    // its arrival sequence.
    if (DeviceHandle || DeviceActive) {
        return;
    }
    Diagnostic(u"DeviceArrival2");
    CDeviceIdMgr list(services_.Cipher, listKey_);
    (void)list.LoadDeviceList(configFile_, kSupportedDeviceSection);
    const DeviceSearchResult found = FindSupportedDevice(services_.Tree, list.Devices);
    if (!found.Found) {
        return;
    }
    TakeIds(found);
    ChipHandle handle = OpenChip(services_.Hid, DeviceVendorId, DeviceProductId);
    if (!handle) {
        Show(SayWhenRefused());
    } else if (services_.Driver.ProbeDriverChannel(DeviceVendorId, DeviceProductId) == 0) {
        // Unlike start-up, an arrival closes its handle at once, so DeviceHandle stays empty
        // afterwards and the guard above rests on DeviceActive.
        handle.reset();
        Activate();
        Diagnostic(u"DeviceArrival drivein");
        host_.ChipArrived();
    } else {
        handle.reset();
        Show(DeviceState::PresentWithoutDriver);
        Diagnostic(u"DeviceArrival undrive");
        // The driver extension usually starts for the chip a moment after it: the arrival is
        // complete when it comes.
        arrivalPending_ = true;
    }
}

void DevicePresence::OnChannelEvents(const std::vector<ChannelEvent>& events) {
    // Absent or PresentWithoutAccess: there is no chip for an extension to serve.
    if (State != DeviceState::Active && State != DeviceState::PresentWithoutDriver) {
        return;  // no chip to serve
    }
    const std::u16string served = ExtensionDeviceName(DeviceVendorId, DeviceProductId);
    // started is true when this batch holds an appearance of the extension for this very chip.
    const bool started = std::any_of(events.begin(), events.end(), [&](const ChannelEvent& e) {
        return e.Kind == ChannelEventKind::Appeared && e.DeviceName == served;
    });
    // A non-zero probe means no channel: an active chip drops to PresentWithoutDriver. A channel
    // for an inactive chip activates it and finishes a pending arrival. An already active chip
    // whose extension restarted gets the channel's init and its driver settings again.
    if (services_.Driver.ProbeDriverChannel(DeviceVendorId, DeviceProductId) != 0) {
        if (DeviceActive) {
            Diagnostic(u"DriverGone");
            Show(DeviceState::PresentWithoutDriver);
        }
    } else if (!DeviceActive) {
        Diagnostic(u"DriverCame");
        Activate();
        if (std::exchange(arrivalPending_, false)) {
            host_.ChipArrived();
        }
    } else if (started) {
        Diagnostic(u"DriverRestarted");
        services_.Driver.InitDriverChannel(SpeakerVector{});
        host_.ResendDriverSettings();
    }
}

void DevicePresence::OnDeviceRemoval(const DeviceEvent& event) {
    // Only the removal of the HID interface counts; other interfaces of the same chip leave the
    // state alone.
    if (event.InterfaceClass != kHidInterfaceClass) {
        return;
    }
    const VidPid ids = ParseVidPid(event.DevicePath);
    // A removed chip with other IDs leaves this chip's state as it is.
    if (ids.VendorId != DeviceVendorId || ids.ProductId != DeviceProductId) {
        return;
    }
    MicStateKnown = false;
    arrivalPending_ = false;
    Show(DeviceState::Absent);
    // DeviceHandle is only held after start-up detection, and only then is the level meter's
    // capture closed here.
    if (DeviceHandle) {
        DeviceHandle.reset();
        host_.CloseLevelMeterCapture();
    }
}

}  // namespace vocatra
