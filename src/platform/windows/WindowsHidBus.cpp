/*
 * Implements the HID bus over HidCalls. ListInterfaces pairs each interface path with the vendor
 * and product IDs parsed from its text, Open wraps a handle in WindowsHidHandle, and
 * RefusedInterfaces probes every matching interface to find those denied access. Each handle
 * shares the HidCalls object with the bus and caches its report lengths on first use. Paths reach
 * callers as UTF-8 and are converted back to UTF-16 for each open.
 */
#include "platform/windows/WindowsHidBus.h"

#include <limits>

#include "common/Text.h"

namespace vocatra {
namespace {

class WindowsHidHandle final : public HidHandle {
  public:
    WindowsHidHandle(std::shared_ptr<HidCalls> calls, SystemHandle handle)
        : handle_(std::move(calls), handle) {}

    std::optional<HidAttributes> Attributes() override {
        return handle_.calls().Attributes(handle_.get());
    }
    std::size_t OutputReportLength() override { return Caps().OutputReportLength; }
    std::size_t InputReportLength() override { return Caps().InputReportLength; }

    bool SetOutputReport(std::span<const std::uint8_t> report) override {
        // An empty or oversized report is refused before any call is made.
        return Fits(report.size()) && handle_.calls().SetOutputReport(handle_.get(), report);
    }
    bool GetInputReport(std::span<std::uint8_t> report) override {
        return Fits(report.size()) && handle_.calls().GetInputReport(handle_.get(), report);
    }

  private:
    // The HID calls take the length as a ULONG.
    static bool Fits(std::size_t length) {
        return length > 0 && length <= std::numeric_limits<std::uint32_t>::max();
    }

    // The capabilities cannot change while the interface is open: read once per handle, not
    // before every report.
    HidCaps Caps() {
        if (!caps_) {
            // A failed read is cached as zero lengths, so it is not retried for this handle.
            caps_ = handle_.calls().Caps(handle_.get()).value_or(HidCaps{});
        }
        return *caps_;
    }

    CallHandle<HidCalls> handle_;
    std::optional<HidCaps> caps_;
};

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Four hexadecimal digits after `tag` (matched in either case) at `at`; none otherwise.
std::optional<std::uint16_t> TaggedHex4(std::u16string_view text, std::size_t at,
                                        std::u16string_view tag) {
    // The length check comes first, so substr never starts past the end of the text.
    if (text.size() < at + tag.size() + 4 || !EqualsIgnoreCase(text.substr(at, tag.size()), tag)) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char16_t c : text.substr(at + tag.size(), 4)) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // For "vid_d5f2" the digits d, 5, f and 2 give 0xD5F2; four digits can never exceed
        // 0xFFFF.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<HidAttributes> IdsFromDevicePath(std::u16string_view path) {
    for (std::size_t at = 0; at < path.size(); ++at) {
        const auto vendor = TaggedHex4(path, at, u"vid_");
        // Every position is tried, and the first "vid_" directly followed by a valid "&pid_" wins;
        // at + 8 skips "vid_" and its four digits.
        const auto product = vendor ? TaggedHex4(path, at + 8, u"&pid_") : std::nullopt;
        if (product) {
            return HidAttributes{*vendor, *product};
        }
    }
    return std::nullopt;
}

WindowsHidBus::WindowsHidBus(std::shared_ptr<HidCalls> calls) : calls_(std::move(calls)) {}

std::optional<std::vector<HidInterface>> WindowsHidBus::ListInterfaces() {
    const auto paths = calls_->InterfacePaths();
    if (!paths) {
        return std::nullopt;
    }
    std::vector<HidInterface> interfaces;
    interfaces.reserve(paths->size());
    for (const auto& path : *paths) {
        interfaces.push_back({Utf16ToUtf8(path), IdsFromDevicePath(path)});
    }
    return interfaces;
}

std::unique_ptr<HidHandle> WindowsHidBus::Open(const std::string& path) {
    const HidOpenResult opened = calls_->Open(Utf8ToUtf16(path));
    if (!opened.Handle) {
        return nullptr;
    }
    return std::make_unique<WindowsHidHandle>(calls_, *opened.Handle);
}

std::vector<std::string> WindowsHidBus::RefusedInterfaces(std::uint16_t vendorId,
                                                          std::uint16_t productId) {
    std::vector<std::string> refused;
    const auto interfaces = ListInterfaces();
    if (!interfaces) {
        return refused;
    }
    bool anyOpens = false;
    for (const auto& [path, ids] : *interfaces) {
        // An interface whose path names no IDs compares unequal here and is skipped, so it is
        // never opened.
        if (ids != HidAttributes{vendorId, productId}) {
            continue;
        }
        // Each successful open is closed at once, because only whether it succeeds or is denied
        // matters; failures other than access denied count as neither.
        const HidOpenResult opened = calls_->Open(Utf8ToUtf16(path));
        if (opened.Handle) {
            calls_->Close(*opened.Handle);
            anyOpens = true;
        } else if (opened.Denied) {
            refused.push_back(path);
        }
    }
    // Windows denies the opens of a device's keyboard and mouse collections to every program:
    // a device that opens through another collection keeps nobody out.
    if (anyOpens) {
        refused.clear();
    }
    return refused;
}

}  // namespace vocatra
