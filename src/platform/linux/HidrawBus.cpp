#include "platform/linux/HidrawBus.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/linux/HidReportDescriptor.h"
#include "platform/linux/Udev.h"
#include "platform/linux/UniqueFd.h"

namespace vocatra {
namespace {

// The length travels in the request number's size field.
constexpr std::size_t kMaxReportBytes = (1u << _IOC_SIZEBITS) - 1;

int Ioctl(int fd, unsigned long request, void* argument) {
    int result;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

class HidrawHandle final : public HidHandle {
  public:
    explicit HidrawHandle(UniqueFd fd) : fd_(std::move(fd)) {}

    std::optional<HidAttributes> Attributes() override {
        hidraw_devinfo info{};
        if (Ioctl(fd_.get(), HIDIOCGRAWINFO, &info) < 0) {
            return std::nullopt;
        }
        return HidAttributes{static_cast<std::uint16_t>(info.vendor),
                             static_cast<std::uint16_t>(info.product)};
    }

    std::size_t OutputReportLength() override { return Lengths().Output; }
    std::size_t InputReportLength() override { return Lengths().Input; }

    bool SetOutputReport(std::span<const std::uint8_t> report) override {
        std::vector<std::uint8_t> buffer(report.begin(), report.end());
        return Transfer(HIDIOCSOUTPUT(buffer.size()), buffer);
    }

    bool GetInputReport(std::span<std::uint8_t> report) override {
        return Transfer(HIDIOCGINPUT(report.size()), report);
    }

  private:
    // A report counts as delivered only whole: a short transfer is a failed one.
    bool Transfer(unsigned long request, std::span<std::uint8_t> buffer) {
        if (buffer.empty() || buffer.size() > kMaxReportBytes) {
            return false;
        }
        const int result = Ioctl(fd_.get(), request, buffer.data());
        return result >= 0 && static_cast<std::size_t>(result) == buffer.size();
    }

    ReportLengths Lengths() {
        int size = 0;
        if (Ioctl(fd_.get(), HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 ||
            size > HID_MAX_DESCRIPTOR_SIZE) {
            return {};
        }
        hidraw_report_descriptor descriptor{};
        descriptor.size = static_cast<std::uint32_t>(size);
        if (Ioctl(fd_.get(), HIDIOCGRDESC, &descriptor) < 0) {
            return {};
        }
        return ComputeReportLengths(std::span(descriptor.value, descriptor.size));
    }

    UniqueFd fd_;
};

// hidraw2 before hidraw10: the kernel's numbering, whatever the text order.
unsigned long NodeNumber(const std::string& path) {
    const auto digits = path.find_last_not_of("0123456789");
    return std::strtoul(path.c_str() + digits + 1, nullptr, 10);
}

// The hidraw devices of the system; null when they cannot be listed.
UdevEnumeratePtr ScanHidraw(udev* context) {
    UdevEnumeratePtr enumeration(context ? udev_enumerate_new(context) : nullptr);
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0) {
        return nullptr;
    }
    return enumeration;
}

// The kernel names every hidraw node /dev/hidrawN after its device.
std::string NodeOf(const std::string& syspath) {
    return "/dev" + syspath.substr(syspath.rfind('/'));
}

// A USB ID attribute of the device's USB parent as a number; none when missing.
std::optional<unsigned long> UsbId(udev_device* hidraw, const char* name) {
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_device");
    const char* value = usb ? udev_device_get_sysattr_value(usb, name) : nullptr;
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::strtoul(value, nullptr, 16);
}

bool RightsRefused(const std::string& node) {
    const UniqueFd fd(::open(node.c_str(), O_RDWR | O_CLOEXEC));
    return !fd && (errno == EACCES || errno == EPERM);
}

}  // namespace

std::optional<std::vector<std::string>> HidrawBus::ListInterfaces() {
    UdevPtr context(udev_new());
    const UdevEnumeratePtr enumeration = ScanHidraw(context.get());
    if (!enumeration) {
        return std::nullopt;
    }
    std::vector<std::string> nodes;
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        nodes.push_back(NodeOf(udev_list_entry_get_name(entry)));
    }
    std::stable_sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
        return NodeNumber(a) < NodeNumber(b);
    });
    return nodes;
}

std::vector<std::string> HidrawBus::RefusedInterfaces(std::uint16_t vendorId,
                                                      std::uint16_t productId) {
    UdevPtr context(udev_new());
    const UdevEnumeratePtr enumeration = ScanHidraw(context.get());
    std::vector<std::string> refused;
    if (!enumeration) {
        return refused;
    }
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        const char* syspath = udev_list_entry_get_name(entry);
        UdevDevicePtr device(udev_device_new_from_syspath(context.get(), syspath));
        if (device && UsbId(device.get(), "idVendor") == vendorId &&
            UsbId(device.get(), "idProduct") == productId && RightsRefused(NodeOf(syspath))) {
            refused.push_back(NodeOf(syspath));
        }
    }
    return refused;
}

std::unique_ptr<HidHandle> HidrawBus::Open(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd) {
        return nullptr;
    }
    return std::make_unique<HidrawHandle>(std::move(fd));
}

}  // namespace vocatra
