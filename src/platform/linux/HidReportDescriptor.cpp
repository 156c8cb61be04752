/*
 * Walks a HID report descriptor item by item, keeping the global state that sizes fields, and sums
 * the bits of each Input and Output item per report ID. Push and Pop save and restore that state
 * on a stack. The result is the longest report of each kind in bytes plus the ID byte; any
 * malformed item ends the walk with zero lengths.
 */
#include "platform/linux/HidReportDescriptor.h"

#include <map>
#include <vector>

namespace vocatra {
namespace {

struct Globals {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

// Report sizes are bounded by what the kernel accepts (HID_MAX_BUFFER_SIZE); anything beyond
// is a broken descriptor.
constexpr std::uint64_t kMaxReportBits = 16384ull * 8;

// Rounds bits up to bytes and adds the ID byte: 12 bits give 2 + 1 = 3 bytes.
std::size_t LongestReport(const std::map<std::uint32_t, std::uint64_t>& bits) {
    std::size_t longest = 0;
    for (const auto& [id, size] : bits) {
        longest = std::max<std::size_t>(longest, static_cast<std::size_t>((size + 7) / 8 + 1));
    }
    return longest;
}

}  // namespace

ReportLengths ComputeReportLengths(std::span<const std::uint8_t> descriptor) {
    Globals globals;
    std::vector<Globals> stack;
    std::map<std::uint32_t, std::uint64_t> inputBits;
    std::map<std::uint32_t, std::uint64_t> outputBits;

    std::size_t at = 0;
    while (at < descriptor.size()) {
        const std::uint8_t prefix = descriptor[at];
        // A long item is skipped whole: prefix, size byte, tag byte and its data.
        if (prefix == 0xFE) {  // long item: its data size is in the next byte
            if (at + 2 >= descriptor.size()) {
                return {};
            }
            at += 3u + descriptor[at + 1];
            continue;
        }
        static constexpr std::size_t kDataSizes[] = {0, 1, 2, 4};
        // The low two bits give the data size, with 3 meaning four bytes; the data bytes are
        // little-endian.
        const std::size_t size = kDataSizes[prefix & 0x03];
        if (at + 1 + size > descriptor.size()) {
            return {};
        }
        std::uint32_t data = 0;
        for (std::size_t i = 0; i < size; ++i) {
            data |= static_cast<std::uint32_t>(descriptor[at + 1 + i]) << (8 * i);
        }
        at += 1 + size;

        const std::uint8_t type = (prefix >> 2) & 0x03;
        const std::uint8_t tag = prefix >> 4;
        if (type == 0) {  // main
            if (tag == 0x8 || tag == 0x9) {
                auto& bits = tag == 0x8 ? inputBits : outputBits;
                // Fields are summed per report ID, and reportId stays 0 for items before any
                // Report ID item.
                bits[globals.reportId] +=
                    static_cast<std::uint64_t>(globals.reportSize) * globals.reportCount;
                if (bits[globals.reportId] > kMaxReportBits) {
                    return {};
                }
            }
        } else if (type == 1) {  // global
            switch (tag) {
                case 0x7:
                    globals.reportSize = data;
                    break;
                case 0x8:
                    // A Report ID of 0 is refused, which leaves 0 to descriptors that declare
                    // none.
                    if (data == 0) {
                        return {};
                    }
                    globals.reportId = data;
                    break;
                case 0x9:
                    globals.reportCount = data;
                    break;
                case 0xA:
                    // Push (0xA) and Pop (0xB); a Pop with nothing pushed makes the descriptor
                    // unparsable.
                    stack.push_back(globals);
                    break;
                case 0xB:
                    if (stack.empty()) {
                        return {};
                    }
                    globals = stack.back();
                    stack.pop_back();
                    break;
                default:
                    break;
            }
        }
    }
    return {LongestReport(inputBits), LongestReport(outputBits)};
}

}  // namespace vocatra
