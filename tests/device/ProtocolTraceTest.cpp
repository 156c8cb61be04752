/*
 * Tests ProtocolTrace, a log of one line per event, through the tracing wrappers around a HID bus
 * and an extension channel. Each open, report and control request becomes a whole line, and a
 * failure is marked FAILED. A trace appends to an existing file. A failed write is reported once
 * through the callback and ends the trace.
 */
#include "device/ProtocolTrace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "device/HidTransport.h"
#include "platform/sim/SimHidBus.h"
#include "platform/sim/VirtualExtension.h"
#include "support/SystemErrors.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

// Splits the file into lines without their newlines, so the expected lists hold no line ends.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::istringstream in(test::ReadBytes(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// hidraw4 refuses to open, so the direct Open logs a failure. OpenChip then opens hidraw3, listed
// first, and never tries hidraw4. Bytes are logged as lowercase hex, the input report at its full
// 9 bytes.
TEST(ProtocolTrace, WritesEveryHidExchangeWhole) {
    test::TempFolder folder;
    sim::VirtualChip chip(0xD5F2, 0x9001);
    chip.Registers[0x129] = 0x04;
    sim::SimHidBus bus;
    bus.Add("/dev/hidraw3", chip);
    bus.Add("/dev/hidraw4", chip, false);
    {
        ProtocolTrace trace(folder / "trace.log");
        ASSERT_TRUE(trace.Valid());
        TracingHidBus tracing(bus, trace);
        EXPECT_EQ(tracing.Open("/dev/hidraw4"), nullptr);
        // Declared after trace and tracing, the handle is destroyed first at the closing brace,
        // which writes HID CLOSE while the trace is still open.
        const ChipHandle handle = OpenChip(tracing, 0xD5F2, 0x9001);
        ASSERT_NE(handle, nullptr);
        std::uint8_t value = 0;
        EXPECT_EQ(ReadChipRegister(*handle, 0x129, value), 0);
        // The address report still goes through; only the data report is marked FAILED, and the
        // write returns 3.
        chip.RefuseData = true;
        EXPECT_EQ(WriteChipRegister(*handle, 0x100, 0), 3);
    }
    EXPECT_EQ(Lines(folder / "trace.log"), (std::vector<std::string>{
                                               "HID OPEN /dev/hidraw4 FAILED",
                                               "HID OPEN d5f2:9001 /dev/hidraw3",
                                               "HID OUT 00 60 29 01 10 00 00 00 00",
                                               "HID IN 00 00 04 00 00 00 00 00 00",
                                               "HID OUT 00 60 00 01 10 00 00 00 00",
                                               "HID OUT 00 60 00 01 20 00 00 00 00 FAILED",
                                               "HID CLOSE",
                                           }));
}

TEST(ProtocolTrace, WritesEveryExtensionRequestAndAppends) {
    test::TempFolder folder;
    test::WriteBytes(folder / "trace.log", "earlier run\n");
    sim::VirtualExtension extension(u"\\\\.\\Class#VocatraExtension&D5F2&9001");
    {
        ProtocolTrace trace(folder / "trace.log");
        TracingChannelTransport tracing(extension, trace);
        EXPECT_EQ(tracing.Open(u"\\\\.\\Class#VocatraExtension&D5F2&9002"), nullptr);
        auto connection = tracing.Open(u"\\\\.\\Class#VocatraExtension&D5F2&9001");
        ASSERT_NE(connection, nullptr);
        const std::uint8_t two[] = {2, 0, 0, 0};
        EXPECT_TRUE(connection->Control(0x08232008, two, 0));
        extension.FailRequests = true;
        EXPECT_FALSE(connection->Control(0x08232000, two, 0));
    }
    EXPECT_EQ(Lines(folder / "trace.log"), (std::vector<std::string>{
                                               "earlier run",
                                               "EXT OPEN Class#VocatraExtension&D5F2&9002 FAILED",
                                               "EXT OPEN Class#VocatraExtension&D5F2&9001 OK",
                                               "EXT IOCTL 0x08232008 IN 02 00 00 00 STATUS 0 OUT -",
                                               "EXT IOCTL 0x08232000 IN 02 00 00 00 FAILED",
                                           }));
}

// A full disk ends the trace with one report naming the file and the reason; a file that
// cannot be opened says why.
TEST(ProtocolTrace, AFailedWriteIsReportedOnceAndEndsTheTrace) {
    std::vector<WriteFailure> reports;
    // /dev/full opens but fails every write for lack of space, so Valid() holds until the first
    // Line.
    ProtocolTrace full("/dev/full", [&reports](const WriteFailure& f) { reports.push_back(f); });
    ASSERT_TRUE(full.Valid());
    full.Line("HID CLOSE");
    // After the failure, this Line neither writes nor reports again.
    full.Line("HID CLOSE");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].File, "/dev/full");
    EXPECT_EQ(reports[0].Reason, SystemErrorText(test::kDiskFull));
    EXPECT_FALSE(full.Valid());

    test::TempFolder folder;
    const ProtocolTrace nowhere(folder / "missing" / "trace.log");
    EXPECT_FALSE(nowhere.Valid());
    ASSERT_TRUE(nowhere.Failure());
    EXPECT_EQ(nowhere.Failure()->Reason, SystemErrorText(test::kFolderMissing));
}

}  // namespace
}  // namespace vocatra
