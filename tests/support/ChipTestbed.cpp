/*
 * Builds fake USB HID devices in a umockdev testbed and answers their hidraw ioctls from a
 * sim::VirtualChip, so the code under test sees a device node that looks real.
 * RunUnderUmockdevWrapper has to run first; it re-executes the program under umockdev-wrapper
 * unless the preload library is already present. AddUsbChip adds a USB device, its interfaces, a
 * hid device on the last interface and a hidraw node, then attaches a handler that sends each
 * ioctl on the node to AnswerIoctl with the chip as data. DenyAccess, Remove and Uevent change the
 * node or device later in a test, and the testbed and its handlers are released with the
 * ChipTestbed.
 */
#include "support/ChipTestbed.h"

#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <umockdev.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vocatra::test {
namespace {

// Formats a value as four lowercase hex digits with leading zeros, for example 0x0a1f becomes
// 0a1f.
std::string Hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value));
    return text;
}

// Copies a string that umockdev allocated and frees it; a null result means the device was not
// added, and it is turned into an exception.
std::string Take(gchar* text) {
    if (!text) {
        throw std::runtime_error("umockdev could not add the device");
    }
    std::string copy(text);
    g_free(text);
    return copy;
}

// Runs on umockdev's worker thread while the client waits in its ioctl.
gboolean AnswerIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    // data is the chip passed to g_signal_connect, so that chip must outlive the handler.
    auto& chip = *static_cast<sim::VirtualChip*>(data);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    // The argument's size is encoded in the request number, so the same code serves report
    // requests of any length.
    const std::size_t size = _IOC_SIZE(request);
    const auto finish = [client](long result, int error) {
        umockdev_ioctl_client_complete(client, result, error);
        return TRUE;
    };
    // A chip marked gone fails every ioctl with ENODEV, the way an unplugged device does.
    if (chip.Gone()) {
        return finish(-1, ENODEV);
    }
    // Maps size bytes of the client's argument into memory the handler can read and write; if that
    // fails, the client gets EFAULT.
    UMockdevIoctlData* memory = umockdev_ioctl_data_resolve(argument, 0, size, nullptr);
    if (!memory) {
        return finish(-1, EFAULT);
    }
    if (request == HIDIOCGRAWINFO) {
        // Each id query is counted so that tests can check how often it was asked.
        ++chip.IdQueries;
        hidraw_devinfo info{};
        info.bustype = 3;  // BUS_USB
        info.vendor = static_cast<__s16>(chip.VendorId);
        // The kernel struct stores vendor and product in signed 16-bit fields, so ids above 0x7fff
        // wrap to negative but keep their bits.
        info.product = static_cast<__s16>(chip.ProductId);
        std::memcpy(memory->data, &info, sizeof info);
        return finish(0, 0);
    }
    if (request == HIDIOCGRDESCSIZE || request == HIDIOCGRDESC) {
        if (chip.DescriptorUnreadable) {
            return finish(-1, EIO);
        }
        const std::vector<std::uint8_t> descriptor = chip.ReportDescriptor();
        if (request == HIDIOCGRDESCSIZE) {
            const int length = static_cast<int>(descriptor.size());
            std::memcpy(memory->data, &length, sizeof length);
        } else {
            auto* out = reinterpret_cast<hidraw_report_descriptor*>(memory->data);
            // The caller states its buffer's size in the struct, and a descriptor larger than that
            // is refused with EINVAL instead of being copied past the buffer.
            if (out->size < descriptor.size()) {
                return finish(-1, EINVAL);
            }
            std::memcpy(out->value, descriptor.data(), descriptor.size());
        }
        return finish(0, 0);
    }
    const std::span<std::uint8_t> report(memory->data, size);
    // Output and input reports carry their length in the request, so they are matched against the
    // size just taken from it; a failed report gives ENODEV if the chip went away during it and
    // EPIPE otherwise.
    if (request == HIDIOCSOUTPUT(size)) {
        return chip.ReceiveOutputReport(report) ? finish(static_cast<long>(size), 0)
                                                : finish(-1, chip.Gone() ? ENODEV : EPIPE);
    }
    if (request == HIDIOCGINPUT(size)) {
        return chip.AnswerInputReport(report) ? finish(static_cast<long>(size), 0)
                                              : finish(-1, chip.Gone() ? ENODEV : EPIPE);
    }
    // Any other request is reported as unsupported on this node.
    return finish(-1, ENOTTY);
}

}  // namespace

bool RunUnderUmockdevWrapper(int argc, char** argv) {
    // umockdev_in_mock_environment() of umockdev 0.17 answers false under the wrapper too;
    // the wrapper's mark is the preloaded library.
    const char* preload = std::getenv("LD_PRELOAD");
    // If the preload library is already loaded, the program is running under the wrapper and
    // carries on.
    if (preload && std::strstr(preload, "libumockdev-preload") != nullptr) {
        return true;
    }
    // The wrapper gets its own name followed by the program's full argument list, ending in the
    // null that execvp needs.
    std::vector<char*> arguments{const_cast<char*>("umockdev-wrapper")};
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    ::execvp("umockdev-wrapper", arguments.data());
    // execvp returns only on failure, so reaching this line means the wrapper could not be
    // started.
    std::perror("umockdev-wrapper");
    return false;
}

ChipTestbed::ChipTestbed() : testbed_(umockdev_testbed_new()) {}

ChipTestbed::~ChipTestbed() {
    g_object_unref(testbed_);
    for (UMockdevIoctlBase* handler : handlers_) {
        g_object_unref(handler);
    }
}

ChipTestbed::UsbChip ChipTestbed::AddUsbChip(sim::VirtualChip& chip, std::string revision,
                                             int interfaces, const std::string& serial) {
    // Each chip gets its own bus and node number, so several chips in one testbed never share a
    // sysfs path or a hidraw name.
    const int bus = nextBus_++;
    const int number = nextNode_++;
    const std::string port = std::to_string(bus) + "-1";
    UsbChip usb;
    usb.Device = Take(umockdev_testbed_add_device(
        testbed_, "usb", ("usb" + std::to_string(bus) + "/" + port).c_str(), nullptr, "idVendor",
        Hex4(chip.VendorId).c_str(), "idProduct", Hex4(chip.ProductId).c_str(), "bcdDevice",
        revision.c_str(), nullptr, "DEVTYPE", "usb_device", nullptr));
    if (!serial.empty()) {
        umockdev_testbed_set_attribute(testbed_, usb.Device.c_str(), "serial", serial.c_str());
    }
    for (int i = 0; i < interfaces; ++i) {
        char number2[12];
        std::snprintf(number2, sizeof number2, "%02x", i);
        // Only the last interface is HID class 03 and the others are class 01; the hid device
        // hangs under that last one.
        const bool hid = i == interfaces - 1;
        usb.Interfaces.push_back(Take(umockdev_testbed_add_device(
            testbed_, "usb", (port + ":1." + std::to_string(i)).c_str(), usb.Device.c_str(),
            "bInterfaceNumber", number2, "bInterfaceClass", hid ? "03" : "01", nullptr, "DEVTYPE",
            "usb_interface", nullptr)));
    }
    char hidName[32];
    std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04X", chip.VendorId, chip.ProductId,
                  static_cast<unsigned>(number + 1));
    char hidId[32];
    std::snprintf(hidId, sizeof hidId, "0003:%08X:%08X", chip.VendorId, chip.ProductId);
    usb.Hid =
        Take(umockdev_testbed_add_device(testbed_, "hid", hidName, usb.Interfaces.back().c_str(),
                                         nullptr, "HID_ID", hidId, nullptr));
    // The hidraw node uses major 241 and the chip's node number as its minor.
    const std::string name = "hidraw" + std::to_string(number);
    usb.Node = "/dev/" + name;
    usb.Hidraw = Take(umockdev_testbed_add_device(testbed_, "hidraw", name.c_str(), usb.Hid.c_str(),
                                                  "dev", ("241:" + std::to_string(number)).c_str(),
                                                  nullptr, "DEVNAME", usb.Node.c_str(), nullptr));

    // umockdev routes the node's ioctls to the handler once a file stands at the node's place.
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    // A single zero byte is written only so that the file exists under the testbed root.
    std::ofstream(std::string(root) + usb.Node).put('\0');
    g_free(root);
    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    // The handler keeps a pointer to chip, so the chip must outlive this testbed; handlers are
    // kept here to be released in the destructor.
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(AnswerIoctl), &chip);
    handlers_.push_back(handler);
    if (!umockdev_testbed_attach_ioctl(testbed_, usb.Node.c_str(), handler, nullptr)) {
        throw std::runtime_error("umockdev could not attach the ioctl handler");
    }
    return usb;
}

void ChipTestbed::DenyAccess(const UsbChip& usb) {
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    ::chmod((std::string(root) + usb.Node).c_str(), 0);
    g_free(root);
}

void ChipTestbed::Remove(const UsbChip& usb) {
    // Detaching first stops the node's ioctls from being routed to the chip before its device and
    // node file are removed.
    umockdev_testbed_detach_ioctl(testbed_, usb.Node.c_str(), nullptr);
    umockdev_testbed_remove_device(testbed_, usb.Device.c_str());
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    std::remove((std::string(root) + usb.Node).c_str());
    g_free(root);
}

// Sends a uevent with the given action for a sysfs path, such as one of the paths AddUsbChip
// returned.
void ChipTestbed::Uevent(const std::string& syspath, const char* action) {
    umockdev_testbed_uevent(testbed_, syspath.c_str(), action);
}

}  // namespace vocatra::test
