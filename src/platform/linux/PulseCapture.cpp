/*
 * Records 8 kHz unsigned 8-bit mono from the chip's source, or the default source, and hands whole
 * blocks to the reading thread. Open and Close run on the caller's thread, change loop state under
 * the loop's lock and bump recording_. A Start, Retry or failure callback left over from an
 * earlier recording then finds Current false and does nothing. Start lists sources and Connect
 * opens the stream. A failed task, or a stream that leaves a good state, goes to Retry, which
 * starts again after kRetry. Read cuts the server's pieces into blocks, queues them under mutex_
 * and wakes the reader, which takes them with TakeBlocks.
 */
#include "platform/linux/PulseCapture.h"

namespace vocatra {

PulseCapture::~PulseCapture() {
    server_.Forget(this);
    // stream_ is loop state, so it is released only while the loop's lock is held.
    PulseLock lock(server_.Loop());
    stream_.reset();
}

void PulseCapture::Open(UsbIds chip) {
    std::uint64_t recording = 0;
    {
        PulseLock lock(server_.Loop());
        stream_.reset();
        pending_.clear();
        chip_ = chip;
        open_ = true;
        // Example: Open makes recording 1, and a Close before its Start runs makes it 2, so that
        // Start(1) finishes without connecting.
        recording = ++recording_;
    }
    {
        std::lock_guard lock(mutex_);
        // blocks_ is guarded by mutex_ rather than the loop's lock, so the blocks of the previous
        // recording are cleared in a second step.
        blocks_.clear();
    }
    Start(recording);
}

void PulseCapture::Close() {
    {
        PulseLock lock(server_.Loop());
        open_ = false;
        ++recording_;
        stream_.reset();
        pending_.clear();
    }
    std::lock_guard lock(mutex_);
    blocks_.clear();
}

void PulseCapture::Start(std::uint64_t recording) {
    server_.Submit(
        this,
        [this, recording](PulseTask& task) {
            // A stream that is already there also ends the task, so a second Start for the same
            // recording does not open a second stream.
            if (!Current(recording) || stream_) {
                return task.Finish();  // closed or reopened since
            }
            task.ListSources([this, &task](std::vector<PulseSource> sources) {
                Connect(task, ChipSource(sources, chip_));
            });
        },
        [this, recording](MicStatus) { Retry(recording); });
}

// A stream that failed is let go of later, outside its own callback.
void PulseCapture::Retry(std::uint64_t recording) {
    // retrying_ keeps at most one delayed restart pending, however many failures arrive before it
    // runs.
    if (!Current(recording) || retrying_) {
        return;
    }
    retrying_ = true;
    server_.After(this, kRetry, [this, recording] {
        retrying_ = false;
        if (Current(recording)) {
            stream_.reset();
            Start(recording);
        }
    });
}

void PulseCapture::Connect(PulseTask& task, const PulseSource* source) {
    // One byte per sample at 8000 samples a second: 8000 bytes make a second of sound.
    const pa_sample_spec samples{PA_SAMPLE_U8, 8000, 1};
    const PulseProplistPtr properties = PulseProperties(
        {{PA_PROP_MEDIA_NAME, "Microphone level"}, {PA_PROP_MEDIA_ROLE, "production"}});
    PulseStreamPtr stream(Pulse().pa_stream_new_with_proplist(task.Context(), "Microphone level",
                                                              &samples, nullptr, properties.get()));
    if (!stream) {
        return task.Fail(MicStatus::Refused);
    }
    Pulse().pa_stream_set_state_callback(
        stream.get(),
        [](pa_stream* s, void* self) {
            if (!PA_STREAM_IS_GOOD(Pulse().pa_stream_get_state(s))) {
                auto* capture = static_cast<PulseCapture*>(self);
                // The state callback passes the current recording_, so the check in Retry fails
                // only when capture has been closed.
                capture->Retry(capture->recording_);
            }
        },
        this);
    Pulse().pa_stream_set_read_callback(
        stream.get(),
        [](pa_stream* s, std::size_t, void* self) { static_cast<PulseCapture*>(self)->Read(s); },
        this);
    // Asked for in blocks; the server may choose its own size, which Read evens out.
    const pa_buffer_attr attributes{static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                    static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                    static_cast<std::uint32_t>(kBlockBytes)};
    // A null device name lets the server record from its default source. fragsize asks for
    // kBlockBytes per read, and the other fields are left to the server.
    if (Pulse().pa_stream_connect_record(stream.get(),
                                         source != nullptr ? source->Name.c_str() : nullptr,
                                         &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
        return task.Fail(MicStatus::Refused);
    }
    stream_ = std::move(stream);
    task.Finish();
}

void PulseCapture::Read(pa_stream* stream) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    std::vector<std::string> whole;
    while (Pulse().pa_stream_readable_size(stream) > 0 &&
           Pulse().pa_stream_peek(stream, &data, &bytes) == 0) {
        // A peek of zero bytes means nothing more is buffered. A null pointer with a nonzero size
        // is a hole, and it is still dropped.
        if (bytes == 0) {
            break;
        }
        if (data != nullptr) {
            pending_.append(static_cast<const char*>(data), bytes);
        } else {
            // 128 is the midpoint of unsigned 8-bit samples.
            pending_.append(bytes, static_cast<char>(128));  // a hole is silence
        }
        Pulse().pa_stream_drop(stream);
    }
    std::size_t at = 0;
    // Example: 2.5 blocks in pending_ give two whole blocks, and the last half block stays for the
    // next Read.
    for (; pending_.size() - at >= kBlockBytes; at += kBlockBytes) {
        whole.push_back(pending_.substr(at, kBlockBytes));
    }
    pending_.erase(0, at);
    if (whole.empty()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        for (std::string& block : whole) {
            blocks_.push_back(std::move(block));
        }
    }
    // Wakes the reader only when at least one whole block was queued.
    server_.Wake();
}

std::vector<std::string> PulseCapture::TakeBlocks() {
    // The server is drained first, and the queue is then emptied under mutex_, so the caller
    // receives each block at most once.
    server_.Drain();
    std::lock_guard lock(mutex_);
    return std::exchange(blocks_, {});
}

}  // namespace vocatra
