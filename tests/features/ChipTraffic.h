#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sim/VirtualChip.h"

namespace vocatra::test {

// The chip's report log as register operations: "W 0129=d5", "R 018a=47", "CLOSE",
// "GPIO-W 01 ff 3c", "GPIO-R 01 00"; a refused report ends in "!".
inline std::vector<std::string> RegisterTraffic(const std::vector<sim::LoggedReport>& log) {
    std::vector<std::string> ops;
    std::string pendingAddress;
    char text[64];
    for (const auto& report : log) {
        const auto& b = report.Bytes;
        std::string op;
        if (report.Direction == sim::ReportDirection::Input) {
            std::snprintf(text, sizeof text, "%02x", b.size() > 2 ? b[2] : 0);
            op = pendingAddress.empty() ? "GPIO-R " + std::string(text)
                                        : "R " + pendingAddress + "=" + text;
            pendingAddress.clear();
        } else if (b.size() >= 5 && b[1] == 0 && b[4] == 0) {
            op = "CLOSE";
        } else if (b.size() >= 5 && b[4] == 0x10) {
            std::snprintf(text, sizeof text, "%02x%02x", b[3], b[2]);
            pendingAddress = text;
            if (report.Accepted) {
                continue;  // joined with the data or input report that follows
            }
            op = "A " + pendingAddress;
        } else if (b.size() >= 5 && b[4] == 0x20) {
            std::snprintf(text, sizeof text, "%02x", b[2]);
            op = "W " + pendingAddress + "=" + text;
            pendingAddress.clear();
        } else if (b.size() >= 5 && b[4] == 0x30) {
            op = "GPIO-REQ";
        } else if (b.size() >= 5) {
            std::snprintf(text, sizeof text, "GPIO-W %02x %02x %02x", b[2], b[3], b[4]);
            op = text;
        }
        ops.push_back(op + (report.Accepted ? "" : "!"));
    }
    return ops;
}

// The chip's traffic since the last call; the log starts anew.
inline std::vector<std::string> TakeRegisterTraffic(sim::VirtualChip& chip) {
    std::vector<std::string> ops = RegisterTraffic(chip.Log);
    chip.Log.clear();
    return ops;
}

}  // namespace vocatra::test
