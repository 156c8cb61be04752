#pragma once

#include <memory>
#include <string_view>

#include "platform/HidBus.h"
#include "platform/windows/CallHandle.h"

namespace vocatra {

struct HidOpenResult {
    std::optional<SystemHandle> Handle;
    // The open failed with ERROR_ACCESS_DENIED.
    bool Denied = false;
};

struct HidCaps {
    std::size_t OutputReportLength = 0;
    std::size_t InputReportLength = 0;
};

// The Windows calls the HID bus makes: SetupAPI for the list, hid.dll for the rest.
class HidCalls {
  public:
    virtual ~HidCalls() = default;

    // Device paths of the present interfaces of the HID class (HidD_GetHidGuid,
    // SetupDiGetClassDevsW with DIGCF_PRESENT | DIGCF_DEVICEINTERFACE,
    // SetupDiEnumDeviceInterfaces until it fails, SetupDiGetDeviceInterfaceDetailW) in
    // enumeration order, without those whose detail cannot be read; none without the set.
    virtual std::optional<std::vector<std::u16string>> InterfacePaths() = 0;
    // CreateFileW for reading and writing, shared for both, open existing.
    virtual HidOpenResult Open(std::u16string_view path) = 0;
    virtual void Close(SystemHandle handle) = 0;
    // HidD_GetAttributes.
    virtual std::optional<HidAttributes> Attributes(SystemHandle handle) = 0;
    // HidP_GetCaps on the preparsed data (HidD_GetPreparsedData, HidD_FreePreparsedData);
    // none when either fails.
    virtual std::optional<HidCaps> Caps(SystemHandle handle) = 0;
    // HidD_SetOutputReport and HidD_GetInputReport on the control pipe.
    virtual bool SetOutputReport(SystemHandle handle, std::span<const std::uint8_t> report) = 0;
    virtual bool GetInputReport(SystemHandle handle, std::span<std::uint8_t> report) = 0;
};

// The system's own HID calls.
std::shared_ptr<HidCalls> SystemHidCalls();

// HID interfaces through SetupAPI and the HID class driver; an interface's IDs are read from
// its device path ("\\?\hid#vid_d5f2&pid_9001&mi_00#…"), so that other devices' interfaces
// are never opened, and an open refused with access denied is a refusal.
class WindowsHidBus final : public HidBus {
  public:
    explicit WindowsHidBus(std::shared_ptr<HidCalls> calls = SystemHidCalls());

    std::optional<std::vector<HidInterface>> ListInterfaces() override;
    std::unique_ptr<HidHandle> Open(const std::string& path) override;
    // The interfaces whose opens are denied access, while none of the device's opens.
    std::vector<std::string> RefusedInterfaces(std::uint16_t vendorId,
                                               std::uint16_t productId) override;

  private:
    std::shared_ptr<HidCalls> calls_;
};

// The IDs a device path spells as "vid_vvvv&pid_pppp" (in either case); none when it does not.
std::optional<HidAttributes> IdsFromDevicePath(std::u16string_view path);

}  // namespace vocatra
