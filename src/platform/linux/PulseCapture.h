#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CaptureSource.h"
#include "platform/linux/PulseSoundServer.h"

namespace vocatra {

// Records for the level meter from the chip's source, or the server's default source when the
// chip has none, as a stream the desktop names ("Vocatra", "Microphone level", role
// "production"). The server hands over what it has in pieces of its own size; they are
// re-sliced into blocks here. When the server goes away while recording, the recording starts
// again once it is back (tried every second).
class PulseCapture final : public CaptureSource {
  public:
    static constexpr std::chrono::milliseconds kRetry{1000};

    explicit PulseCapture(PulseSoundServer& server) : server_(server) {}
    ~PulseCapture() override;
    PulseCapture(const PulseCapture&) = delete;
    PulseCapture& operator=(const PulseCapture&) = delete;

    void Open(UsbIds chip) override;
    void Close() override;
    WakeSource Wakeup() const override { return WakeSource::FromDescriptor(server_.Descriptor()); }
    std::vector<std::string> TakeBlocks() override;

  private:
    // Loop thread.
    void Start(std::uint64_t recording);
    void Connect(PulseTask& task, const PulseSource* source);
    void Retry(std::uint64_t recording);
    bool Current(std::uint64_t recording) const { return open_ && recording == recording_; }
    void Read(pa_stream* stream);

    PulseSoundServer& server_;
    // Under the loop's lock.
    bool open_ = false;
    std::uint64_t recording_ = 0;  // counts Opens and Closes: work of an earlier one is dropped
    bool retrying_ = false;
    UsbIds chip_;
    PulseStreamPtr stream_;
    std::string pending_;  // recorded bytes not yet a whole block
    // Under the mutex.
    std::mutex mutex_;
    std::vector<std::string> blocks_;
};

}  // namespace vocatra
