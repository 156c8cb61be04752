#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/AppendFile.h"
#include "common/FileBytes.h"
#include "platform/ChannelTransport.h"
#include "platform/HidBus.h"

namespace vocatra {

// Appends one line per device exchange to a file, so that what the program said to the chip,
// the driver extension and the microphone can be read back afterwards.
class ProtocolTrace {
  public:
    // Told once, when a line cannot be written (a full disk); the trace ends there.
    using FailureReport = std::function<void(const WriteFailure&)>;

    // Opens the file for appending; Valid() is false when it cannot be opened, and Failure()
    // says why.
    explicit ProtocolTrace(const std::filesystem::path& file, FailureReport report = {});

    bool Valid() const { return file_.has_value(); }
    const std::optional<WriteFailure>& Failure() const { return failure_; }
    void Line(std::string_view text);

  private:
    std::filesystem::path name_;
    FailureReport report_;
    std::optional<AppendFile> file_;
    std::optional<WriteFailure> failure_;
};

// Bytes in lower-case hexadecimal separated by one space; "-" for none.
std::string HexBytes(std::span<const std::uint8_t> bytes);

// Wraps a HID bus and writes every open, report and close to the trace.
class TracingHidBus final : public HidBus {
  public:
    TracingHidBus(HidBus& inner, ProtocolTrace& trace) : inner_(inner), trace_(trace) {}

    std::optional<std::vector<HidInterface>> ListInterfaces() override;
    std::unique_ptr<HidHandle> Open(const std::string& path) override;
    std::vector<std::string> RefusedInterfaces(std::uint16_t vendorId,
                                               std::uint16_t productId) override {
        return inner_.RefusedInterfaces(vendorId, productId);
    }

  private:
    HidBus& inner_;
    ProtocolTrace& trace_;
};

// Wraps the driver extension's transport and writes every open and request to the trace.
class TracingChannelTransport final : public ChannelTransport {
  public:
    TracingChannelTransport(ChannelTransport& inner, ProtocolTrace& trace)
        : inner_(inner), trace_(trace) {}

    std::unique_ptr<ChannelConnection> Open(std::u16string_view deviceName) override;

  private:
    ChannelTransport& inner_;
    ProtocolTrace& trace_;
};

}  // namespace vocatra
