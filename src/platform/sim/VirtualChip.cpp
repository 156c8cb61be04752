/*
 * Plays the device side of the chip's register protocol: output reports set a register address,
 * write a register, set GPIO lines or ask for a GPIO read, and the next input report answers with
 * the addressed register or the GPIO lines, as pending_ chose. Both directions pass CountReport
 * first, which can make the chip vanish, and are logged with whether they were accepted.
 */
#include "platform/sim/VirtualChip.h"

#include <algorithm>

#include "platform/ChipReportCodes.h"

namespace vocatra::sim {

bool VirtualChip::CountReport() {
    if (gone_) {
        return false;
    }
    // With 2 left, two reports pass (2 to 1 to 0) and the third finds 0, marks the chip gone and
    // fails; every later report fails too.
    if (VanishAfterReports) {
        if (*VanishAfterReports <= 0) {
            gone_ = true;
            return false;
        }
        --*VanishAfterReports;
    }
    return true;
}

bool VirtualChip::ReceiveOutputReport(std::span<const std::uint8_t> report) {
    const bool accepted = CountReport() && Accept(report);
    if (Logging) {
        Log.push_back({ReportDirection::Output, {report.begin(), report.end()}, accepted});
    }
    return accepted;
}

bool VirtualChip::Accept(std::span<const std::uint8_t> report) {
    // Needs the exact output length, room for bytes 1 to 4, and report ID 0.
    if (OutputLength == 0 || report.size() != OutputLength || report.size() < 5 || report[0] != 0) {
        return false;
    }
    if (std::all_of(report.begin(), report.end(), [](std::uint8_t b) { return b == 0; })) {
        return true;  // the closing report
    }
    if (report[1] != kChipCommandByte) {
        return false;
    }
    const std::uint8_t op = report[4];
    if (op == kChipOpSetAddress) {
        if (RefuseSetAddress) {
            return false;
        }
        // The address is little-endian in bytes 2 and 3: 0x34 then 0x12 give 0x1234, which the
        // next input report reads.
        address_ = static_cast<std::uint16_t>(report[2] | report[3] << 8);
        pending_ = Pending::Register;
        return true;
    }
    if (op == kChipOpWriteData && report[3] == 0x01) {
        if (RefuseData) {
            return false;
        }
        Registers[address_] = report[2];
        return true;
    }
    if ((op & 0xFC) == kChipOpGpioWrite && report[3] == 0xFF) {
        if (RefuseData) {
            return false;
        }
        for (std::size_t line = 0; line < 8; ++line) {
            Gpio[line] = (report[2] >> line) & 1;
        }
        Gpio[8] = op & 1;
        Gpio[9] = (op >> 1) & 1;
        return true;
    }
    if (op == kChipOpGpioRead) {
        pending_ = Pending::Gpio;
        return true;
    }
    return false;
}

bool VirtualChip::AnswerInputReport(std::span<std::uint8_t> report) {
    bool answered = CountReport() && !RefuseInput && InputLength != 0 && !report.empty() &&
                    report.size() <= InputLength && report[0] == 0;
    if (answered) {
        // A report shorter than InputLength is answered in its own length; a refused one is logged
        // with the caller's bytes unchanged.
        std::fill(report.begin(), report.end(), 0);
        if (report.size() > 2) {
            // pending_ stays after answering, so reads repeat until an output report changes it.
            if (pending_ == Pending::Gpio) {
                for (std::size_t line = 0; line < 8; ++line) {
                    report[2] |= static_cast<std::uint8_t>(Gpio[line] << line);
                }
                if (report.size() > 3) {
                    report[3] = static_cast<std::uint8_t>(Gpio[8] | Gpio[9] << 1);
                }
            } else {
                report[2] = Registers[address_];
            }
        }
    }
    if (Logging) {
        Log.push_back({ReportDirection::Input, {report.begin(), report.end()}, answered});
    }
    return answered;
}

std::vector<std::uint8_t> VirtualChip::ReportDescriptor() const {
    std::vector<std::uint8_t> d = {
        0x06, 0x00, 0xFF,  // usage page (vendor defined)
        0x09, 0x01,        // usage
        0xA1, 0x01,        // collection (application)
        0x15, 0x00,        // logical minimum 0
        0x26, 0xFF, 0x00,  // logical maximum 255
        0x75, 0x08,        // report size 8
    };
    const auto addReport = [&d](std::size_t length, std::uint8_t mainItem) {
        if (length < 2) {
            return;  // no data bytes beside the report ID
        }
        // Counts the data bytes without the ID byte, little-endian: a length of 9 gives 8 as 0x08,
        // 0x00.
        const std::size_t count = length - 1;
        d.insert(d.end(), {0x96, static_cast<std::uint8_t>(count & 0xFF),
                           static_cast<std::uint8_t>(count >> 8)});  // report count
        d.insert(d.end(), {0x09, 0x01, mainItem, 0x02});             // usage, data variable
    };
    addReport(InputLength, 0x81);
    addReport(OutputLength, 0x91);
    d.push_back(0xC0);  // end collection
    return d;
}

}  // namespace vocatra::sim
