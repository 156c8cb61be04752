#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vocatra {

// The longest input and output report a HID report descriptor defines, in bytes with the
// report ID byte (present on every report, 0 when the device numbers none). A kind the
// descriptor does not define, or a descriptor that does not parse, gives 0.
struct ReportLengths {
    std::size_t Input = 0;
    std::size_t Output = 0;
};

ReportLengths ComputeReportLengths(std::span<const std::uint8_t> descriptor);

}  // namespace vocatra
