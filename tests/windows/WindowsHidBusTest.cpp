/*
 * Tests WindowsHidBus through ScriptedHidCalls, which answers from its Interfaces list and logs
 * each call with its handle in Calls, so the tests can assert both the results and the exact
 * sequence of system calls. IdsFromDevicePath reads the IDs a path spells; ListInterfaces pairs
 * each path with them, and OpenChip uses them to skip other devices, opening and asking attributes
 * wherever the path does not rule the device out. A ChipHandle keeps its handle for register reads
 * and writes, asks the capabilities once and closes the handle when destroyed. The system tests
 * run the same calls on the system's own HID devices.
 */
#include "platform/windows/WindowsHidBus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "common/Text.h"
#include "device/HidTransport.h"
#include "device/ProtocolTrace.h"

namespace vocatra {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char16_t kKeyboard[] = u"\\\\?\\hid#vid_046d&pid_c31c&mi_00#7&1&0&0000#{4d1e55b2}";
constexpr char16_t kChipFirst[] = u"\\\\?\\hid#vid_d5f2&pid_9001&mi_03#8&2&0&0000#{4d1e55b2}";
constexpr char16_t kChipSecond[] = u"\\\\?\\hid#vid_d5f2&pid_9001&mi_03#8&3&0&0000#{4d1e55b2}";
// Bluetooth LE interfaces spell their IDs another way: the path tells none.
constexpr char16_t kBluetooth[] = u"\\\\?\\hid#{00001812-0000}_dev_vid&02d5f2_pid&9001#9&4";

// The HID calls as a script: each interface's open result, attributes and capabilities; every
// call is written to `Calls` with the handle it used.
class ScriptedHidCalls final : public HidCalls {
  public:
    // Opened is what Open returns for this path; the second field, set to true in the refusal
    // test, marks an open that was denied access.
    struct Interface {
        std::u16string Path;
        HidOpenResult Opened;
        std::optional<HidAttributes> Ids;
        std::optional<HidCaps> Caps;
    };

    std::optional<std::vector<std::u16string>> InterfacePaths() override {
        Calls.push_back("list");
        if (ListFails) {
            return std::nullopt;
        }
        std::vector<std::u16string> paths;
        for (const auto& interface : Interfaces) {
            paths.push_back(interface.Path);
        }
        return paths;
    }
    // A handle is linked to its interface only when the open gives one, so Attributes and Caps can
    // answer for it; at() throws for any handle Open never returned, and an unknown path gives a
    // default result.
    HidOpenResult Open(std::u16string_view path) override {
        Calls.push_back("open " + Utf16ToUtf8(path));
        for (const auto& interface : Interfaces) {
            if (interface.Path == path) {
                if (interface.Opened.Handle) {
                    openPaths_[*interface.Opened.Handle] = &interface;
                }
                return interface.Opened;
            }
        }
        return {};
    }
    void Close(SystemHandle handle) override { Calls.push_back("close " + Name(handle)); }
    std::optional<HidAttributes> Attributes(SystemHandle handle) override {
        Calls.push_back("attributes " + Name(handle));
        return openPaths_.at(handle)->Ids;
    }
    std::optional<HidCaps> Caps(SystemHandle handle) override {
        Calls.push_back("caps " + Name(handle));
        return openPaths_.at(handle)->Caps;
    }
    bool SetOutputReport(SystemHandle handle, std::span<const std::uint8_t> report) override {
        Calls.push_back("set " + Name(handle) + " " + HexBytes(report));
        return SetAccepted;
    }
    // The buffer is logged before it is filled, so the log shows what the bus passed in; an empty
    // InputAnswer makes the fetch fail, and a longer one is cut to the report's size.
    bool GetInputReport(SystemHandle handle, std::span<std::uint8_t> report) override {
        Calls.push_back("get " + Name(handle) + " " + HexBytes(report));
        if (InputAnswer.empty()) {
            return false;
        }
        std::copy_n(InputAnswer.begin(), std::min(InputAnswer.size(), report.size()),
                    report.begin());
        return true;
    }

    std::vector<Interface> Interfaces;
    bool ListFails = false;
    bool SetAccepted = true;
    std::vector<std::uint8_t> InputAnswer;
    std::vector<std::string> Calls;

  private:
    static std::string Name(SystemHandle handle) { return "#" + std::to_string(handle); }
    std::map<SystemHandle, const Interface*> openPaths_;
};

// The failure cases show the capabilities' first value is the output report length and the second
// the input report length, eight bytes each here.
constexpr HidAttributes kChip{0xD5F2, 0x9001};
constexpr HidCaps kChipCaps{8, 8};

class WindowsHidBusTest : public ::testing::Test {
  protected:
    // Shared, so the test can keep reading and changing the script after the bus holds it.
    std::shared_ptr<ScriptedHidCalls> calls_ = std::make_shared<ScriptedHidCalls>();
    WindowsHidBus bus_{calls_};
};

// IDs count only as "vid_" followed directly by "&pid_", each with four hex digits in either case;
// a short PID, a non-hex digit, MI between the two, the Bluetooth spelling and an empty path all
// give none.
TEST(IdsFromDevicePathTest, ReadsTheUsbIdsOfAPathInEitherCase) {
    const struct {
        std::u16string_view Path;
        std::optional<HidAttributes> Ids;
    } cases[] = {
        {kChipFirst, kChip},
        {u"\\\\?\\HID#VID_D5F2&PID_90AB&MI_00#8&2#{4d1e55b2}", HidAttributes{0xD5F2, 0x90AB}},
        {u"\\\\?\\hid#vid_d5f2&pid_90", std::nullopt},
        {u"\\\\?\\hid#vid_d5g2&pid_9001", std::nullopt},
        {u"\\\\?\\hid#vid_d5f2&mi_00&pid_9001", std::nullopt},
        {kBluetooth, std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [path, ids] : cases) {
        EXPECT_EQ(IdsFromDevicePath(path), ids) << Utf16ToUtf8(path);
    }
}

// In log order: the keyboard is never opened, since its path spells other IDs; kChipFirst fails to
// open and gets no further calls; the Bluetooth interface spells nothing, so it is opened, its
// attributes (PID 9002) are read and it is closed; kChipSecond opens and its attributes confirm
// it, though its path already matched. No capabilities are asked for until the chip is used.
TEST_F(WindowsHidBusTest, OpensTheFirstOpenableChipInterfaceAndNoOtherDevices) {
    calls_->Interfaces = {
        {kKeyboard, {1}, HidAttributes{0x046D, 0xC31C}, {}},
        {kChipFirst,
         {std::nullopt, false},
         {},
         {}},  // shared with another program's exclusive open
        {kBluetooth, {3}, HidAttributes{0xD5F2, 0x9002}, {}},
        {kChipSecond, {4}, kChip, kChipCaps},
    };

    ChipHandle chip = OpenChip(bus_, kChip.VendorId, kChip.ProductId);

    ASSERT_NE(chip, nullptr);
    EXPECT_THAT(calls_->Calls,
                ElementsAre("list", "open " + Utf16ToUtf8(kChipFirst),
                            "open " + Utf16ToUtf8(kBluetooth), "attributes #3", "close #3",
                            "open " + Utf16ToUtf8(kChipSecond), "attributes #4"));
}

TEST_F(WindowsHidBusTest, ListsEachPathWithTheIdsItSpells) {
    calls_->Interfaces = {{kKeyboard, {}, {}, {}}, {kBluetooth, {}, {}, {}}};
    // Listing opens nothing: each path's IDs come from its text alone, and the Bluetooth path has
    // none.
    EXPECT_EQ(bus_.ListInterfaces(),
              (std::vector<HidInterface>{{Utf16ToUtf8(kKeyboard), HidAttributes{0x046D, 0xC31C}},
                                         {Utf16ToUtf8(kBluetooth), std::nullopt}}));

    // A failed listing gives nullopt, and OpenChip then finds no chip.
    calls_->ListFails = true;
    EXPECT_EQ(bus_.ListInterfaces(), std::nullopt);
    EXPECT_EQ(OpenChip(bus_, kChip.VendorId, kChip.ProductId), nullptr);
}

TEST_F(WindowsHidBusTest, ReportsTravelOnTheOpenHandleWhichClosesWithTheChipHandle) {
    calls_->Interfaces = {{kChipFirst, {5}, kChip, kChipCaps}};
    calls_->InputAnswer = {0x00, 0x60, 0x3C};
    {
        // Opening by path goes straight to Open, and no listing appears in the log.
        ChipHandle chip = bus_.Open(Utf16ToUtf8(kChipFirst));
        ASSERT_NE(chip, nullptr);
        // The log shows the write as two eight-byte output reports and the read as one output
        // report plus an input fetch into a zeroed buffer; 0x3C is the scripted answer's third
        // byte.
        EXPECT_EQ(WriteChipRegister(*chip, 0x0129, 0x07), 0);
        std::uint8_t value = 0;
        EXPECT_EQ(ReadChipRegister(*chip, 0x0100, value), 0);
        EXPECT_EQ(value, 0x3C);
    }
    // The capabilities are asked for once per handle.
    EXPECT_THAT(
        calls_->Calls,
        ElementsAre("open " + Utf16ToUtf8(kChipFirst), "caps #5", "set #5 00 60 29 01 10 00 00 00",
                    "set #5 00 60 07 01 20 00 00 00", "set #5 00 60 00 01 10 00 00 00",
                    "get #5 00 00 00 00 00 00 00 00", "close #5"));
}

// The write gives 1 when its report cannot go out (caps unreadable, or an output length of 4) and
// 2 when it is refused; a fault only on the input side leaves the write at 0 and makes the read
// give 3 or 4. The read never changes value on failure.
TEST_F(WindowsHidBusTest, FailedCallsGiveTheTransportsStatuses) {
    const struct {
        const char* Name;
        std::optional<HidCaps> Caps;
        bool SetAccepted;
        int WriteStatus;
        int ReadStatus;
    } cases[] = {
        {"capabilities unreadable", std::nullopt, true, 1, 1},
        {"output report too short", HidCaps{4, 8}, true, 1, 1},
        {"output report refused", kChipCaps, false, 2, 2},
        {"no input report length", HidCaps{8, 0}, true, 0, 3},
        {"input report not fetched", kChipCaps, true, 0, 4},
    };
    for (const auto& c : cases) {
        calls_->Interfaces = {{kChipFirst, {6}, kChip, c.Caps}};
        calls_->SetAccepted = c.SetAccepted;
        ChipHandle chip = bus_.Open(Utf16ToUtf8(kChipFirst));
        ASSERT_NE(chip, nullptr) << c.Name;
        std::uint8_t value = 0x55;
        EXPECT_EQ(WriteChipRegister(*chip, 0x0100, 1), c.WriteStatus) << c.Name;
        EXPECT_EQ(ReadChipRegister(*chip, 0x0100, value), c.ReadStatus) << c.Name;
        EXPECT_EQ(value, 0x55) << c.Name;
    }
}

// Only kChipFirst counts: the keyboard is denied but its path spells other IDs, kChipSecond fails
// without a denial, and the Bluetooth interface is denied but spells no IDs to match.
TEST_F(WindowsHidBusTest, OnlyAnOpenDeniedAccessIsARefusal) {
    calls_->Interfaces = {
        {kKeyboard, {std::nullopt, true}, {}, {}},     // Windows' own exclusive open
        {kChipFirst, {std::nullopt, true}, {}, {}},    // access denied
        {kChipSecond, {std::nullopt, false}, {}, {}},  // gone meanwhile
        {kBluetooth, {std::nullopt, true}, {}, {}},    // IDs unknown without an open
    };
    EXPECT_THAT(bus_.RefusedInterfaces(kChip.VendorId, kChip.ProductId),
                ElementsAre(Utf16ToUtf8(kChipFirst)));

    // A keyboard collection of the chip, denied to every program, while another one opens.
    calls_->Interfaces = {{kChipFirst, {std::nullopt, true}, {}, {}},
                          {kChipSecond, {7}, kChip, kChipCaps}};
    calls_->Calls.clear();
    // Once another interface of the chip opens, no refusal is reported, and that handle is closed
    // at once without reading its attributes.
    EXPECT_THAT(bus_.RefusedInterfaces(kChip.VendorId, kChip.ProductId), IsEmpty());
    EXPECT_THAT(calls_->Calls, ElementsAre("list", "open " + Utf16ToUtf8(kChipFirst),
                                           "open " + Utf16ToUtf8(kChipSecond), "close #7"));
}

// Wine's own HID devices (a mouse and a keyboard of its bus, when it has them): each listed
// interface that spells its IDs opens through the search with those IDs; no chip is there.
TEST(SystemHidBusTest, ListsAndOpensThroughTheSystem) {
    WindowsHidBus bus;
    const auto interfaces = bus.ListInterfaces();
    ASSERT_TRUE(interfaces.has_value());
    // Each interface that spells IDs must open through OpenChip with matching attributes and an
    // input report longer than zero.
    for (const auto& [path, ids] : *interfaces) {
        if (!ids) {
            continue;
        }
        ChipHandle handle = OpenChip(bus, ids->VendorId, ids->ProductId);
        ASSERT_NE(handle, nullptr) << path;
        EXPECT_EQ(handle->Attributes(), ids) << path;
        EXPECT_GT(handle->InputReportLength(), 0u) << path;
    }
    EXPECT_EQ(OpenChip(bus, kChip.VendorId, kChip.ProductId), nullptr);
    EXPECT_EQ(bus.Open(Utf16ToUtf8(kChipFirst)), nullptr);
    EXPECT_THAT(bus.RefusedInterfaces(kChip.VendorId, kChip.ProductId), IsEmpty());
}

}  // namespace
}  // namespace vocatra
