/*
 * Lists every present device of every setup class through SetupAPI, giving either each device's
 * hardware ID list or its instance ID. Both calls walk a freshly built device information set
 * through ForEachPresentDevice. Each result has one entry per device, in enumeration order. A set
 * that cannot be created makes the whole result empty instead of a partial list.
 */
#include <windows.h>

#include <setupapi.h>

#include <algorithm>

#include "platform/windows/DeviceInfoSet.h"
#include "platform/windows/WindowsDeviceTree.h"

namespace vocatra {
namespace {

// Calls `each` with the set and every device of it; false when the set cannot be had.
template <typename Each>
bool ForEachPresentDevice(Each each) {
    const DeviceInfoSet set(
        SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT));
    if (!set.valid()) {
        return false;
    }
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    // Enumeration ends at the first index SetupDiEnumDeviceInfo rejects, past the last device; the
    // same record is reused for every device.
    for (DWORD index = 0; SetupDiEnumDeviceInfo(set.get(), index, &device) != 0; ++index) {
        each(set.get(), device);
    }
    return true;
}

std::u16string Text(const std::vector<wchar_t>& buffer) {
    // wchar_t and char16_t are both 16 bits on Windows, so the buffer is reinterpreted. Every
    // element is kept, zeros included, so a multi-string keeps its separators and its final zeros.
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), buffer.size());
}

std::optional<std::u16string> HardwareIdList(HDEVINFO set, SP_DEVINFO_DATA& device) {
    DWORD size = 0;
    // Called without a buffer only to learn the size in bytes; a device that reports zero gets an
    // empty optional.
    SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, nullptr, nullptr, 0, &size);
    if (size == 0) {
        return std::nullopt;
    }
    // One zero more than asked for, so that a list cut short still ends.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    // For a size of 10 bytes the buffer holds 6 characters. Only 10 bytes are offered to the call,
    // so the sixth character stays zero.
    if (SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, nullptr,
                                          reinterpret_cast<BYTE*>(buffer.data()), size,
                                          nullptr) == 0) {
        return std::nullopt;
    }
    return Text(buffer);
}

std::u16string InstanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
    DWORD length = 0;
    // The first call gives the length in characters, terminator included; a zero length yields an
    // empty ID.
    SetupDiGetDeviceInstanceIdW(set, &device, nullptr, 0, &length);
    std::vector<wchar_t> buffer(length, L'\0');
    if (length == 0 ||
        SetupDiGetDeviceInstanceIdW(set, &device, buffer.data(), length, nullptr) == 0) {
        return {};
    }
    // The ID is cut at the first zero, so the terminator is not part of it.
    buffer.erase(std::find(buffer.begin(), buffer.end(), L'\0'), buffer.end());
    return Text(buffer);
}

class SystemCalls final : public DeviceTreeCalls {
  public:
    std::optional<std::vector<std::optional<std::u16string>>> HardwareIdLists() override {
        std::vector<std::optional<std::u16string>> lists;
        // A device whose hardware IDs cannot be read still adds an empty entry, so positions in
        // the list follow the devices.
        if (!ForEachPresentDevice([&lists](HDEVINFO set, SP_DEVINFO_DATA& device) {
                lists.push_back(HardwareIdList(set, device));
            })) {
            return std::nullopt;
        }
        return lists;
    }

    std::optional<std::vector<std::u16string>> InstanceIds() override {
        std::vector<std::u16string> ids;
        if (!ForEachPresentDevice([&ids](HDEVINFO set, SP_DEVINFO_DATA& device) {
                ids.push_back(InstanceId(set, device));
            })) {
            return std::nullopt;
        }
        return ids;
    }
};

}  // namespace

std::unique_ptr<DeviceTreeCalls> SystemDeviceTreeCalls() {
    return std::make_unique<SystemCalls>();
}

}  // namespace vocatra
