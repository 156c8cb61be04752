/*
 * Finds the wave-in device whose interface path names the chip and records 8 kHz mono 8-bit PCM
 * from it, falling back to the wave mapper. Start queues every buffer with the driver, and the
 * driver signals filled_ for each buffer it completes. TakeBlocks, called after that signal,
 * returns the full buffers in ring order from next_ and queues them again. Close resets the
 * device, which returns every buffer, before unpreparing them. Open always closes first, so one
 * recording runs at a time.
 */
#include "platform/windows/WaveInCapture.h"

#include "common/Diagnostics.h"
#include "platform/windows/ChipDevicePath.h"

namespace vocatra {
namespace {

// Not in MinGW's headers: a wave device's driver is asked for its device interface path so.
constexpr UINT kQueryDeviceInterface = DRV_RESERVED + 12;
constexpr UINT kQueryDeviceInterfaceSize = DRV_RESERVED + 13;

std::wstring InterfacePath(UINT device) {
    // The device index is passed in place of a handle, addressing the message to the device by its
    // ID.
    const auto handle = reinterpret_cast<HWAVEIN>(static_cast<UINT_PTR>(device));
    ULONG bytes = 0;
    if (waveInMessage(handle, kQueryDeviceInterfaceSize, reinterpret_cast<DWORD_PTR>(&bytes), 0) !=
            MMSYSERR_NOERROR ||
        bytes < sizeof(wchar_t)) {
        return {};
    }
    std::wstring path(bytes / sizeof(wchar_t), L'\0');
    if (waveInMessage(handle, kQueryDeviceInterface, reinterpret_cast<DWORD_PTR>(path.data()),
                      bytes) != MMSYSERR_NOERROR) {
        return {};
    }
    // The path is cut at the terminator, which the reported size counts.
    path.resize(path.find(L'\0'));
    return path;
}

UINT ChipDevice(UsbIds chip) {
    // The loop keeps the last match, so the highest index wins when several devices name the chip;
    // no match leaves WAVE_MAPPER.
    UINT found = WAVE_MAPPER;
    const UINT count = waveInGetNumDevs();
    for (UINT device = 0; device < count; ++device) {
        if (NamesChip(InterfacePath(device), chip)) {
            found = device;
        }
    }
    return found;
}

}  // namespace

void WaveInCapture::Open(UsbIds chip) {
    Close();
    const UINT device = ChipDevice(chip);
    // The mapper is tried only after the chip's own device fails. It is not tried a second time
    // when the chip was not found and the mapper itself has just failed.
    if (!Start(device) && !(device != WAVE_MAPPER && Start(WAVE_MAPPER))) {
        Diagnostic(u"No recording device could be opened for the level meter");
    }
}

bool WaveInCapture::Start(UINT device) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    // One byte per sample at 8000 samples a second, so each buffer of kBlockBytes bytes lasts
    // kBlockBytes / 8000 seconds.
    format.nSamplesPerSec = 8000;
    format.nAvgBytesPerSec = 8000;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    if (waveInOpen(&recording_, device, &format, reinterpret_cast<DWORD_PTR>(filled_.get()), 0,
                   CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        // Set back to null because Close and TakeBlocks treat null as not recording.
        recording_ = nullptr;
        return false;
    }
    for (Buffer& buffer : buffers_) {
        buffer.Header = WAVEHDR{};
        buffer.Header.lpData = buffer.Samples.data();
        buffer.Header.dwBufferLength = kBlockBytes;
        waveInPrepareHeader(recording_, &buffer.Header, sizeof(WAVEHDR));
        waveInAddBuffer(recording_, &buffer.Header, sizeof(WAVEHDR));
    }
    // The driver returns buffers in the order they were added, so the ring starts again at the
    // first.
    next_ = 0;
    if (waveInStart(recording_) != MMSYSERR_NOERROR) {
        // Close resets the device and unprepares the buffers queued above.
        Close();
        return false;
    }
    return true;
}

void WaveInCapture::Close() {
    if (recording_ == nullptr) {
        return;
    }
    waveInReset(recording_);  // hands every buffer back
    for (Buffer& buffer : buffers_) {
        waveInUnprepareHeader(recording_, &buffer.Header, sizeof(WAVEHDR));
    }
    waveInClose(recording_);
    recording_ = nullptr;
}

std::vector<std::string> WaveInCapture::TakeBlocks() {
    std::vector<std::string> blocks;
    while (recording_ != nullptr && (buffers_[next_].Header.dwFlags & WHDR_DONE) != 0) {
        WAVEHDR& header = buffers_[next_].Header;
        // A buffer that comes back less than full is dropped but still queued again, so every
        // block handed over has exactly kBlockBytes bytes.
        if (header.dwBytesRecorded == kBlockBytes) {
            blocks.emplace_back(header.lpData, kBlockBytes);
        }
        // WHDR_DONE is cleared before the buffer is queued again, so this loop cannot take it
        // twice. next_ then wraps round the ring: with 4 buffers, index 3 is followed by 0.
        header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        header.dwBytesRecorded = 0;
        waveInAddBuffer(recording_, &header, sizeof(WAVEHDR));
        next_ = (next_ + 1) % kBuffers;
    }
    return blocks;
}

}  // namespace vocatra
