/*
 * Wraps the HID bus and the driver-extension transport in decorators that forward every call and
 * write one text line per open, report and control request to a trace file. ProtocolTrace owns the
 * append-only file. It records why the file could not be opened or written, stops tracing after
 * the first failed write and passes that failure to the report callback once. Each wrapped handle
 * and connection keeps a reference to the trace and uses it up to its destructor, so the trace
 * must outlive them.
 */
#include "device/ProtocolTrace.h"

#include <cstdio>

#include "common/Text.h"

namespace vocatra {
namespace {

class TracingHidHandle final : public HidHandle {
  public:
    TracingHidHandle(std::unique_ptr<HidHandle> inner, ProtocolTrace& trace)
        : inner_(std::move(inner)), trace_(trace) {}
    // Logged from the destructor, so the line appears when the caller drops the handle.
    ~TracingHidHandle() override { trace_.Line("HID CLOSE"); }

    // Attribute and length queries pass straight through without a trace line.
    std::optional<HidAttributes> Attributes() override { return inner_->Attributes(); }
    std::size_t OutputReportLength() override { return inner_->OutputReportLength(); }
    std::size_t InputReportLength() override { return inner_->InputReportLength(); }

    bool SetOutputReport(std::span<const std::uint8_t> report) override {
        // The report is forwarded first, so the line carries its outcome.
        const bool accepted = inner_->SetOutputReport(report);
        trace_.Line("HID OUT " + HexBytes(report) + (accepted ? "" : " FAILED"));
        return accepted;
    }

    bool GetInputReport(std::span<std::uint8_t> report) override {
        const bool answered = inner_->GetInputReport(report);
        // On failure the buffer's contents are not logged.
        trace_.Line(answered ? "HID IN " + HexBytes(report) : std::string("HID IN FAILED"));
        return answered;
    }

  private:
    std::unique_ptr<HidHandle> inner_;
    ProtocolTrace& trace_;
};

class TracingConnection final : public ChannelConnection {
  public:
    TracingConnection(std::unique_ptr<ChannelConnection> inner, ProtocolTrace& trace)
        : inner_(std::move(inner)), trace_(trace) {}

    std::optional<std::vector<std::uint8_t>> Control(std::uint32_t code,
                                                     std::span<const std::uint8_t> input,
                                                     std::uint32_t outputCapacity) override {
        auto output = inner_->Control(code, input, outputCapacity);
        char head[32];
        // "EXT IOCTL 0x", eight hex digits and " IN " come to 24 characters plus the terminator,
        // within 32.
        std::snprintf(head, sizeof head, "EXT IOCTL 0x%08x IN ", static_cast<unsigned>(code));
        trace_.Line(head + HexBytes(input) +
                    (output ? " STATUS 0 OUT " + HexBytes(*output) : std::string(" FAILED")));
        return output;
    }

  private:
    std::unique_ptr<ChannelConnection> inner_;
    ProtocolTrace& trace_;
};

}  // namespace

ProtocolTrace::ProtocolTrace(const std::filesystem::path& file, FailureReport report)
    : name_(file), report_(std::move(report)) {
    // An open failure is only recorded; file_ stays empty, Line does nothing, and report_ is not
    // called for it.
    if (Result<AppendFile> opened = AppendFile::Open(file)) {
        file_.emplace(std::move(opened).value());
    } else {
        failure_ = WriteFailure{name_, opened.error().message};
    }
}

void ProtocolTrace::Line(std::string_view text) {
    if (!file_) {
        return;
    }
    // One write per line, so lines of a trace shared by two runs never interleave.
    std::string line(text);
    line.push_back('\n');
    // Append returns a message only on failure.
    if (std::optional<std::u16string> failed = file_->Append(line)) {
        // Dropping the file makes every later line a no-op, so report_ runs at most once.
        file_.reset();
        failure_ = WriteFailure{name_, std::move(*failed)};
        if (report_) {
            report_(*failure_);
        }
    }
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    // "-" keeps the IN and OUT fields from being blank.
    if (bytes.empty()) {
        return "-";
    }
    std::string text;
    char byte[4];
    for (const std::uint8_t b : bytes) {
        // A space precedes every byte but the first: {0x0a, 0xff} gives "0a ff"; " ff" and its
        // terminator fit the four-byte buffer.
        std::snprintf(byte, sizeof byte, text.empty() ? "%02x" : " %02x", b);
        text += byte;
    }
    return text;
}

std::optional<std::vector<HidInterface>> TracingHidBus::ListInterfaces() {
    // Listing interfaces writes no trace line.
    return inner_.ListInterfaces();
}

std::unique_ptr<HidHandle> TracingHidBus::Open(const std::string& path) {
    auto handle = inner_.Open(path);
    if (!handle) {
        trace_.Line("HID OPEN " + path + " FAILED");
        return nullptr;
    }
    // The placeholder stays when the opened handle cannot report its IDs.
    char ids[16] = "????:????";
    if (const auto attributes = handle->Attributes()) {
        std::snprintf(ids, sizeof ids, "%04x:%04x", attributes->VendorId, attributes->ProductId);
    }
    trace_.Line(std::string("HID OPEN ") + ids + " " + path);
    return std::make_unique<TracingHidHandle>(std::move(handle), trace_);
}

std::unique_ptr<ChannelConnection> TracingChannelTransport::Open(std::u16string_view deviceName) {
    auto connection = inner_.Open(deviceName);
    std::u16string_view shown = deviceName;
    // The "\\.\" prefix is cut only for display; the open used the full name.
    if (shown.starts_with(u"\\\\.\\")) {
        shown.remove_prefix(4);
    }
    // Opens are logged for both outcomes, but only a successful one is wrapped.
    trace_.Line("EXT OPEN " + Utf16ToUtf8(shown) + (connection ? " OK" : " FAILED"));
    if (!connection) {
        return nullptr;
    }
    return std::make_unique<TracingConnection>(std::move(connection), trace_);
}

}  // namespace vocatra
