#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vocatra {

struct HidAttributes {
    std::uint16_t VendorId = 0;
    std::uint16_t ProductId = 0;
    bool operator==(const HidAttributes&) const = default;
};

// A present HID interface: its path, and its IDs when the system tells them without opening
// it (other devices' interfaces then need never be opened).
struct HidInterface {
    std::string Path;
    std::optional<HidAttributes> Ids;
    bool operator==(const HidInterface&) const = default;
};

// One open HID interface. Reports travel on the control pipe; every report starts with its
// report ID byte (0 when the device numbers none).
class HidHandle {
  public:
    virtual ~HidHandle() = default;

    // Vendor and product ID; none when they cannot be read.
    virtual std::optional<HidAttributes> Attributes() = 0;
    // Longest report of each kind in bytes, report ID byte included; 0 when unknown.
    virtual std::size_t OutputReportLength() = 0;
    virtual std::size_t InputReportLength() = 0;
    // True when the device accepted the whole report.
    virtual bool SetOutputReport(std::span<const std::uint8_t> report) = 0;
    // Fills `report` (byte 0 is the requested report ID); true when the device answered.
    virtual bool GetInputReport(std::span<std::uint8_t> report) = 0;
};

// The system's HID interfaces. Several handles on the same interface may be open at once.
class HidBus {
  public:
    virtual ~HidBus() = default;

    // The present HID interfaces in the system's enumeration order; none when the list cannot
    // be had.
    virtual std::optional<std::vector<HidInterface>> ListInterfaces() = 0;
    // Opens an interface for reading and writing; null when it does not open.
    virtual std::unique_ptr<HidHandle> Open(const std::string& path) = 0;
    // Paths of the present interfaces carrying both IDs that this user lacks the rights to
    // open (the device is there, its node's permissions keep the program out).
    virtual std::vector<std::string> RefusedInterfaces(std::uint16_t vendorId,
                                                       std::uint16_t productId) = 0;
};

}  // namespace vocatra
