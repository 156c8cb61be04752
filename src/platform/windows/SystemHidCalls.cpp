/*
 * Gives the HID bus its system calls. InterfacePaths lists the device paths of the present HID
 * interfaces through SetupAPI. Open and Close handle the device files. Attributes, Caps and the
 * two report calls query the device and exchange reports through the HID library. Handles pass
 * through the interface as SystemHandle values cast from HANDLE. Open also reports whether a
 * failure was an access denial, so that case can be told apart from the others.
 */
#include <windows.h>

#include <setupapi.h>

// MinGW's HID headers declare the functions without C linkage.
extern "C" {
#include <hidsdi.h>
}

#include <vector>

#include "platform/windows/DeviceFile.h"
#include "platform/windows/DeviceInfoSet.h"
#include "platform/windows/WindowsHidBus.h"

namespace vocatra {
namespace {

// The device path of the entry at `index`; none when its detail cannot be read.
std::optional<std::u16string> DevicePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& entry) {
    DWORD size = 0;
    // The first call only asks how many bytes the detail record needs; anything below the size of
    // a bare record means it cannot be had.
    SetupDiGetDeviceInterfaceDetailW(set, &entry, nullptr, 0, &size, nullptr);
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
        return std::nullopt;
    }
    // A buffer of whole records keeps the record's alignment.
    std::vector<SP_DEVICE_INTERFACE_DETAIL_DATA_W> buffer(
        size / sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) + 1);
    // cbSize is the fixed record's size, as the call expects, while size gives the whole room. The
    // extra record covers a size that is not a whole multiple: a size of one and a half records
    // gets two.
    buffer[0].cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (SetupDiGetDeviceInterfaceDetailW(set, &entry, buffer.data(), size, nullptr, nullptr) == 0) {
        return std::nullopt;
    }
    // The path's room in characters is whatever follows the DevicePath offset within size. The
    // scan stops there even without a zero, so it never reads past the bytes the call filled.
    const std::size_t room =
        (size - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
    const wchar_t* path = buffer[0].DevicePath;
    std::size_t length = 0;
    while (length < room && path[length] != L'\0') {
        ++length;
    }
    return std::u16string(reinterpret_cast<const char16_t*>(path), length);
}

class SystemCalls final : public HidCalls {
  public:
    std::optional<std::vector<std::u16string>> InterfacePaths() override {
        GUID hidClass;
        // The HID interface class GUID limits both the set and its enumeration to HID interfaces.
        HidD_GetHidGuid(&hidClass);
        const DeviceInfoSet set(SetupDiGetClassDevsW(&hidClass, nullptr, nullptr,
                                                     DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
        if (!set.valid()) {
            return std::nullopt;
        }
        std::vector<std::u16string> paths;
        SP_DEVICE_INTERFACE_DATA entry{};
        entry.cbSize = sizeof entry;
        for (DWORD index = 0;
             SetupDiEnumDeviceInterfaces(set.get(), nullptr, &hidClass, index, &entry) != 0;
             ++index) {
            // An interface whose detail cannot be read is skipped, so the list holds only paths
            // that were read.
            if (auto path = DevicePath(set.get(), entry)) {
                paths.push_back(std::move(*path));
            }
        }
        return paths;
    }

    HidOpenResult Open(std::u16string_view path) override {
        const HANDLE handle = OpenDeviceFile(path);
        if (handle == INVALID_HANDLE_VALUE) {
            // GetLastError is read as soon as OpenDeviceFile returns, before any other call here
            // can change it.
            return {std::nullopt, GetLastError() == ERROR_ACCESS_DENIED};
        }
        return {reinterpret_cast<SystemHandle>(handle), false};
    }

    void Close(SystemHandle handle) override { CloseHandle(Raw(handle)); }

    std::optional<HidAttributes> Attributes(SystemHandle handle) override {
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        if (HidD_GetAttributes(Raw(handle), &attributes) == 0) {
            return std::nullopt;
        }
        return HidAttributes{attributes.VendorID, attributes.ProductID};
    }

    std::optional<HidCaps> Caps(SystemHandle handle) override {
        PHIDP_PREPARSED_DATA data = nullptr;
        if (HidD_GetPreparsedData(Raw(handle), &data) == 0) {
            return std::nullopt;
        }
        HIDP_CAPS caps{};
        // The preparsed data is freed right after HidP_GetCaps, whatever its status, so neither
        // return path keeps it.
        const NTSTATUS status = HidP_GetCaps(data, &caps);
        HidD_FreePreparsedData(data);
        if (status != HIDP_STATUS_SUCCESS) {
            return std::nullopt;
        }
        // The lengths are passed on as the HID library gives them, including the report ID byte.
        return HidCaps{caps.OutputReportByteLength, caps.InputReportByteLength};
    }

    bool SetOutputReport(SystemHandle handle, std::span<const std::uint8_t> report) override {
        // The call does not write to the report; its parameter is not const all the same.
        std::vector<std::uint8_t> buffer(report.begin(), report.end());
        // The call gets a copy, so the caller's report can stay const.
        return HidD_SetOutputReport(Raw(handle), buffer.data(),
                                    static_cast<ULONG>(buffer.size())) != 0;
    }

    bool GetInputReport(SystemHandle handle, std::span<std::uint8_t> report) override {
        // The call fills the caller's span in place; its first byte selects the report ID.
        return HidD_GetInputReport(Raw(handle), report.data(), static_cast<ULONG>(report.size())) !=
               0;
    }
};

}  // namespace

std::shared_ptr<HidCalls> SystemHidCalls() {
    return std::make_shared<SystemCalls>();
}

}  // namespace vocatra
