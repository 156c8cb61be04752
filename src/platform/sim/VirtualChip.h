#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vocatra::sim {

enum class ReportDirection { Output, Input };

struct LoggedReport {
    ReportDirection Direction = ReportDirection::Output;
    std::vector<std::uint8_t> Bytes;  // as sent, or as answered
    bool Accepted = false;
};

// An audio chip behind its HID interface: 64 Ki byte registers, ten GPIO lines and the
// register protocol on reports of ID 0 (set address 0x10, write data 0x20, GPIO write 0x3C,
// GPIO read 0x30). Every report is logged; failures can be injected.
class VirtualChip {
  public:
    VirtualChip(std::uint16_t vendorId, std::uint16_t productId)
        : VendorId(vendorId), ProductId(productId) {}

    // The device side of the control pipe; false when the report is refused.
    bool ReceiveOutputReport(std::span<const std::uint8_t> report);
    bool AnswerInputReport(std::span<std::uint8_t> report);

    // A vendor-page report descriptor with one unnumbered input and one output report of the
    // configured lengths (a length of 0 leaves that report out).
    std::vector<std::uint8_t> ReportDescriptor() const;

    // True once the chip has vanished: it answers nothing more.
    bool Gone() const { return gone_; }
    void Vanish() { gone_ = true; }

    std::uint16_t VendorId;
    std::uint16_t ProductId;
    std::size_t OutputLength = 9;  // report ID byte included; 0 when it cannot be had
    std::size_t InputLength = 9;
    std::array<std::uint8_t, 0x10000> Registers{};
    std::array<std::uint8_t, 10> Gpio{};
    std::vector<LoggedReport> Log;
    // Off where nobody reads the log (the demo), so that a long run does not grow it.
    bool Logging = true;
    // How often an open handle asked for the IDs: a chip that is not searched for is never
    // asked.
    int IdQueries = 0;

    // The report descriptor (the capabilities) cannot be read: both lengths are unknown.
    bool DescriptorUnreadable = false;
    bool RefuseSetAddress = false;
    bool RefuseData = false;
    bool RefuseInput = false;
    // The chip vanishes after this many more reports (the one that would be next fails).
    std::optional<int> VanishAfterReports;

  private:
    enum class Pending { Register, Gpio };
    bool Accept(std::span<const std::uint8_t> report);
    bool CountReport();

    std::uint16_t address_ = 0;
    Pending pending_ = Pending::Register;
    bool gone_ = false;
};

}  // namespace vocatra::sim
