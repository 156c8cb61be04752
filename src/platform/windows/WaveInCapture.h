#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <array>
#include <string>
#include <vector>

#include "platform/CaptureSource.h"
#include "platform/windows/EventHandle.h"

namespace vocatra {

// Records through the wave-in devices: the last one whose device interface path names the
// chip, else the wave mapper (also when the chip's will not open). The driver fills a few
// 400-byte buffers in turn and signals an auto-reset event for each; TakeBlocks hands the
// filled ones over in order and queues them again.
class WaveInCapture final : public CaptureSource {
  public:
    static constexpr std::size_t kBuffers = 4;

    WaveInCapture() = default;
    ~WaveInCapture() override { Close(); }
    WaveInCapture(const WaveInCapture&) = delete;
    WaveInCapture& operator=(const WaveInCapture&) = delete;

    void Open(UsbIds chip) override;
    void Close() override;
    WakeSource Wakeup() const override { return WakeOn(filled_); }
    std::vector<std::string> TakeBlocks() override;

  private:
    struct Buffer {
        WAVEHDR Header{};
        std::array<char, kBlockBytes> Samples{};
    };

    bool Start(UINT device);

    EventHandle filled_ = MakeEvent(false);
    HWAVEIN recording_ = nullptr;  // null while none runs
    std::array<Buffer, kBuffers> buffers_{};
    std::size_t next_ = 0;  // the buffer the driver fills first
};

}  // namespace vocatra
