#include "app/DevicePresence.h"

#include <chrono>
#include <utility>

#include "app/ChipAccess.h"
#include "common/Diagnostics.h"
#include "device/DeviceIdMgr.h"

namespace vocatra {

void DevicePresence::Show(DeviceState state) {
    State = state;
    DeviceActive = state == DeviceState::Active;
    host_.ShowDeviceState(state);
}

void DevicePresence::TakeIds(const DeviceSearchResult& result) {
    const VidPid ids = ParseVidPid(result.HardwareId);
    DeviceVendorId = ids.VendorId;
    DeviceProductId = ids.ProductId;
}

void DevicePresence::SayWhenRefused() {
    const auto refusal = ChipAccessRefusal(services_.Hid, DeviceVendorId, DeviceProductId);
    if (!refusal) {
        return;
    }
    Diagnostic(*refusal);
    if (!std::exchange(refusalShown_, true)) {
        host_.ShowAccessRefused(*refusal);
    }
}

void DevicePresence::DetectDevice(const SupportedDevices& devices) {
    TakeIds(FindSupportedDevice(services_.Tree, devices));
    DeviceHandle = OpenChip(services_.Hid, DeviceVendorId, DeviceProductId);
    DeviceState state = DeviceState::Absent;
    if (DeviceHandle) {
        state = services_.Driver.ProbeDriverChannel(DeviceVendorId, DeviceProductId) == 0
                    ? DeviceState::Active
                    : DeviceState::PresentWithoutDriver;
    }
    Show(state);
    settings_.WritesEnabled = state == DeviceState::Active ? 1 : 0;
    if (!DeviceHandle && DeviceVendorId != 0) {
        SayWhenRefused();
    }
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
    if (!MicStateKnown && host_.ReadMicStateOfChip(DeviceVendorId, DeviceProductId)) {
        MicStateKnown = true;
    }
    if (DeviceHandle) {
        return;  // the chip found at start-up is still there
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
        Show(DeviceState::Absent);
        settings_.WritesEnabled = 0;
        SayWhenRefused();
    } else if (services_.Driver.ProbeDriverChannel(DeviceVendorId, DeviceProductId) == 0) {
        settings_.WritesEnabled = 1;
        host_.RestoreLedLine();
        Show(DeviceState::Active);
        Diagnostic(u"DeviceArrival drivein");
        handle.reset();
    } else {
        settings_.WritesEnabled = 0;
        handle.reset();
        Show(DeviceState::PresentWithoutDriver);
        Diagnostic(u"DeviceArrival undrive");
    }
    if (DeviceActive) {
        services_.Sleep.Sleep(std::chrono::milliseconds(100));
        services_.Driver.InitDriverChannel(SpeakerVector{});
        host_.ReapplySettings();
    }
}

void DevicePresence::OnDeviceRemoval(const DeviceEvent& event) {
    if (event.InterfaceClass != kHidInterfaceClass) {
        return;
    }
    const VidPid ids = ParseVidPid(event.DevicePath);
    if (ids.VendorId != DeviceVendorId || ids.ProductId != DeviceProductId) {
        return;
    }
    settings_.WritesEnabled = 0;
    MicStateKnown = false;
    Show(DeviceState::Absent);
    if (DeviceHandle) {
        DeviceHandle.reset();
        host_.CloseLevelMeterCapture();
    }
}

}  // namespace vocatra
