// A HID report descriptor as the kernel hands it over, on arbitrary bytes: the report lengths
// found stay within what the kernel can carry (16 KiB and the report ID byte).
#include <cstdint>

#include "FuzzFail.h"
#include "platform/linux/HidReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kLongestReport = 16384 + 1;
    const vocatra::ReportLengths lengths = vocatra::ComputeReportLengths({data, size});
    if (lengths.Input > kLongestReport || lengths.Output > kLongestReport) {
        vocatra::fuzz::Fail("a report longer than the kernel carries");
    }
    return 0;
}
