/*
 * Finds hidraw nodes through libudev, opens them and exchanges whole reports with hidraw ioctls.
 * ListNodes gathers each node's path and vendor and product IDs and sorts them by node number;
 * HidrawBus keeps that list once it follows changes and drops it on ListChanged, and
 * RefusedInterfaces tries to open each matching node to see which ones it may not use. A
 * HidrawHandle owns one open descriptor, reads the report descriptor at the first length query and
 * keeps the lengths for the rest of its life.
 */
#include "platform/linux/HidrawBus.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/linux/HidReportDescriptor.h"
#include "platform/linux/Udev.h"
#include "platform/linux/UniqueFd.h"

namespace vocatra {
namespace {

// The length travels in the request number's size field.
constexpr std::size_t kMaxReportBytes = (1u << _IOC_SIZEBITS) - 1;

// Repeats an ioctl cut short by a signal, so that a transfer does not fail for an interrupted
// call.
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
        // The IDs come straight from the kernel, without udev.
        if (Ioctl(fd_.get(), HIDIOCGRAWINFO, &info) < 0) {
            return std::nullopt;
        }
        return HidAttributes{static_cast<std::uint16_t>(info.vendor),
                             static_cast<std::uint16_t>(info.product)};
    }

    std::size_t OutputReportLength() override { return Lengths().Output; }
    std::size_t InputReportLength() override { return Lengths().Input; }

    bool SetOutputReport(std::span<const std::uint8_t> report) override {
        // Transfer needs writable bytes, so the const report is copied into a buffer of its own.
        std::vector<std::uint8_t> buffer(report.begin(), report.end());
        return Transfer(HIDIOCSOUTPUT(buffer.size()), buffer);
    }

    bool GetInputReport(std::span<std::uint8_t> report) override {
        // The length is part of the request number, so the span's size is the number of bytes
        // asked for.
        return Transfer(HIDIOCGINPUT(report.size()), report);
    }

  private:
    // A report counts as delivered only whole: a short transfer is a failed one.
    bool Transfer(unsigned long request, std::span<std::uint8_t> buffer) {
        // kMaxReportBytes is the largest length the request number's size field holds; an empty
        // buffer is refused as well.
        if (buffer.empty() || buffer.size() > kMaxReportBytes) {
            return false;
        }
        const int result = Ioctl(fd_.get(), request, buffer.data());
        return result >= 0 && static_cast<std::size_t>(result) == buffer.size();
    }

    // The descriptor cannot change while the node is open: it is read once per handle, not
    // before every report.
    ReportLengths Lengths() {
        if (!lengths_) {
            // A failed read is kept too: its zero lengths stay for the life of the handle.
            lengths_ = ReadLengths();
        }
        return *lengths_;
    }

    ReportLengths ReadLengths() {
        int size = 0;
        // No size, or one beyond the kernel's descriptor buffer, gives zero lengths, as an
        // unreadable descriptor does.
        if (Ioctl(fd_.get(), HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 ||
            size > HID_MAX_DESCRIPTOR_SIZE) {
            return {};
        }
        hidraw_report_descriptor descriptor{};
        // HIDIOCGRDESC fills as many bytes as size asks for, so size has to be set first.
        descriptor.size = static_cast<std::uint32_t>(size);
        if (Ioctl(fd_.get(), HIDIOCGRDESC, &descriptor) < 0) {
            return {};
        }
        return ComputeReportLengths(std::span(descriptor.value, descriptor.size));
    }

    UniqueFd fd_;
    std::optional<ReportLengths> lengths_;
};

// hidraw2 before hidraw10: the kernel's numbering, whatever the text order.
unsigned long NodeNumber(const std::string& path) {
    // Takes the trailing digits: "/dev/hidraw10" gives 10, and a path without trailing digits
    // gives 0.
    const auto digits = path.find_last_not_of("0123456789");
    return std::strtoul(path.c_str() + digits + 1, nullptr, 10);
}

// The IDs udev knows for a hidraw node: its HID device's HID_ID, else its USB device's.
std::optional<HidAttributes> IdsOfNode(udev_device* node) {
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(node, "hid", nullptr);
    if (hid != nullptr) {
        // HID_ID comes first; when it is absent or does not parse, the USB parent's attributes are
        // tried.
        if (auto ids = IdsFromHidId(udev_device_get_property_value(hid, "HID_ID"))) {
            return ids;
        }
    }
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(node, "usb", "usb_device");
    if (usb == nullptr) {
        return std::nullopt;
    }
    const char* vendor = udev_device_get_sysattr_value(usb, "idVendor");
    const char* product = udev_device_get_sysattr_value(usb, "idProduct");
    unsigned vendorId = 0;
    unsigned productId = 0;
    // idVendor and idProduct are hex text, such as "d5f2" for 0xD5F2; %4x reads at most four
    // digits.
    if (vendor == nullptr || product == nullptr || std::sscanf(vendor, "%4x", &vendorId) != 1 ||
        std::sscanf(product, "%4x", &productId) != 1) {
        return std::nullopt;
    }
    return HidAttributes{static_cast<std::uint16_t>(vendorId),
                         static_cast<std::uint16_t>(productId)};
}

// Whether an open of the node fails for want of rights (not for a busy device).
bool RightsRefused(const std::string& node) {
    // Only the errno of the open decides: a busy or missing device does not count as a refusal.
    const UniqueFd fd(::open(node.c_str(), O_RDWR | O_CLOEXEC));
    return !fd && (errno == EACCES || errno == EPERM);
}

std::optional<std::vector<HidInterface>> ListNodes() {
    UdevPtr context(udev_new());
    if (!context) {
        return std::nullopt;
    }
    UdevEnumeratePtr enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0) {
        return std::nullopt;
    }
    std::vector<HidInterface> nodes;
    udev_list_entry* entry;
    // Nodes that udev cannot describe are still listed, with no IDs.
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        // The kernel names every hidraw node /dev/hidrawN after its device.
        const std::string syspath = udev_list_entry_get_name(entry);
        const UdevDevicePtr node(udev_device_new_from_syspath(context.get(), syspath.c_str()));
        // The path is the syspath's last component under /dev: ".../hidraw/hidraw3" gives
        // "/dev/hidraw3".
        nodes.push_back({"/dev" + syspath.substr(syspath.rfind('/')),
                         node ? IdsOfNode(node.get()) : std::nullopt});
    }
    // Numbers are compared rather than text, and the stable sort keeps udev's order among equal
    // numbers.
    std::stable_sort(nodes.begin(), nodes.end(), [](const HidInterface& a, const HidInterface& b) {
        return NodeNumber(a.Path) < NodeNumber(b.Path);
    });
    return nodes;
}

}  // namespace

std::optional<HidAttributes> IdsFromHidId(const char* text) {
    unsigned bus = 0;
    unsigned vendor = 0;
    unsigned product = 0;
    int end = 0;
    // %n records where parsing stopped, so trailing text rejects the whole string; the bus is read
    // but not kept, and "0003:0000D5F2:00009001" gives 0xD5F2 and 0x9001.
    if (text == nullptr || std::sscanf(text, "%8x:%8x:%8x%n", &bus, &vendor, &product, &end) != 3 ||
        text[end] != '\0' || vendor > 0xFFFF || product > 0xFFFF) {
        return std::nullopt;
    }
    return HidAttributes{static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product)};
}

std::optional<std::vector<HidInterface>> HidrawBus::ListInterfaces() {
    // A failed listing leaves nothing kept, so the next call asks udev again.
    if (followed_ && kept_) {
        return kept_;
    }
    auto nodes = ListNodes();
    if (followed_) {
        kept_ = nodes;
    }
    return nodes;
}

std::vector<std::string> HidrawBus::RefusedInterfaces(std::uint16_t vendorId,
                                                      std::uint16_t productId) {
    std::vector<std::string> refused;
    const auto nodes = ListInterfaces();
    if (!nodes) {
        return refused;
    }
    for (const auto& [path, ids] : *nodes) {
        // Only nodes whose udev IDs match are tried; a node without IDs never matches.
        if (ids == HidAttributes{vendorId, productId} && RightsRefused(path)) {
            refused.push_back(path);
        }
    }
    return refused;
}

std::unique_ptr<HidHandle> HidrawBus::Open(const std::string& path) {
    // Read and write access serve both report directions; no lengths are read until they are asked
    // for.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd) {
        return nullptr;
    }
    return std::make_unique<HidrawHandle>(std::move(fd));
}

}  // namespace vocatra
