#include "platform/linux/PulseTonePlayer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "common/Diagnostics.h"
#include "common/Text.h"
#include "platform/linux/PulseObjects.h"
#include "platform/linux/WaveSound.h"

namespace vocatra {
namespace {

pa_sample_format_t PulseFormat(SampleEncoding encoding) {
    switch (encoding) {
        case SampleEncoding::Unsigned8:
            return PA_SAMPLE_U8;
        case SampleEncoding::Signed16:
            return PA_SAMPLE_S16LE;
        case SampleEncoding::Float32:
            return PA_SAMPLE_FLOAT32LE;
    }
    return PA_SAMPLE_INVALID;
}

}  // namespace

// The main loop and everything its thread touches. The caller's thread touches the members
// only under the loop's lock (which the loop's callbacks run under) and only briefly: nothing
// it does waits for the server.
class PulseTonePlayer::Session {
  public:
    // None when the thread cannot start.
    static std::unique_ptr<Session> Start() {
        PulseLoopPtr loop = StartPulseLoop("vocatra-tone");
        if (!loop) {
            return nullptr;
        }
        return std::unique_ptr<Session>(new Session(std::move(loop)));
    }

    ~Session() {
        {
            // With no sound wanted, a request still queued opens nothing before the thread ends.
            PulseLock lock(loop_.get());
            sound_.reset();
            stream_.reset();
            context_.reset();
        }
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Play(WaveSound sound) {
        PulseLock lock(loop_.get());
        stream_.reset();
        sound_ = std::move(sound);
        position_ = 0;
        reported_ = false;
        Pulse().pa_mainloop_api_once(Pulse().pa_threaded_mainloop_get_api(loop_.get()),
                                     &Session::OnRequest, this);
    }

    void Stop() {
        PulseLock lock(loop_.get());
        stream_.reset();
        sound_.reset();
    }

  private:
    explicit Session(PulseLoopPtr loop) : loop_(std::move(loop)) {}

    static void OnRequest(pa_mainloop_api*, void* self) { static_cast<Session*>(self)->Request(); }

    static void OnContextState(pa_context* context, void* self) {
        static_cast<Session*>(self)->ContextChanged(Pulse().pa_context_get_state(context),
                                                    Pulse().pa_context_errno(context));
    }

    static void OnStreamState(pa_stream* stream, void* self) {
        if (Pulse().pa_stream_get_state(stream) == PA_STREAM_FAILED) {
            static_cast<Session*>(self)->Report(
                u"the sound server ended the stream",
                Pulse().pa_context_errno(Pulse().pa_stream_get_context(stream)));
        }
    }

    static void OnWritable(pa_stream* stream, std::size_t bytes, void* self) {
        static_cast<Session*>(self)->Write(stream, bytes);
    }

    // Brings a stream up for the sound that should play: through the context when it is ready,
    // after it when it is still connecting, through a new one when there is none or it failed.
    // A failed context or stream is only let go of here, never inside its own callback.
    void Request() {
        if (!sound_) {
            return;
        }
        if (stream_ && PA_STREAM_IS_GOOD(Pulse().pa_stream_get_state(stream_.get()))) {
            return;
        }
        stream_.reset();
        if (context_ && PA_CONTEXT_IS_GOOD(Pulse().pa_context_get_state(context_.get()))) {
            if (Pulse().pa_context_get_state(context_.get()) == PA_CONTEXT_READY) {
                OpenStream();
            }
            return;
        }
        Connect();
    }

    void Connect() {
        context_.reset();
        serverReached_ = false;
        context_ = ConnectPulseContext(loop_.get(), &Session::OnContextState, this);
        if (!context_) {
            Report(u"no sound server", PA_ERR_INTERNAL);
        }
    }

    void ContextChanged(pa_context_state_t state, int error) {
        if (state == PA_CONTEXT_READY) {
            serverReached_ = true;
            Request();
        } else if ((state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) && sound_) {
            Report(serverReached_ ? u"the sound server went away" : u"no sound server", error);
        }
    }

    void OpenStream() {
        const pa_sample_spec samples{PulseFormat(sound_->Encoding), sound_->Rate,
                                     static_cast<std::uint8_t>(sound_->Channels)};
        const PulseProplistPtr properties =
            PulseProperties({{PA_PROP_MEDIA_NAME, "Test tone"}, {PA_PROP_MEDIA_ROLE, "test"}});
        PulseStreamPtr stream(Pulse().pa_stream_new_with_proplist(
            context_.get(), "Test tone", &samples, nullptr, properties.get()));
        if (!stream) {
            Report(u"the sound server refused the stream",
                   Pulse().pa_context_errno(context_.get()));
            return;
        }
        Pulse().pa_stream_set_state_callback(stream.get(), &Session::OnStreamState, this);
        Pulse().pa_stream_set_write_callback(stream.get(), &Session::OnWritable, this);
        if (Pulse().pa_stream_connect_playback(stream.get(), nullptr, nullptr, PA_STREAM_NOFLAGS,
                                               nullptr, nullptr) < 0) {
            Report(u"the sound server refused the stream",
                   Pulse().pa_context_errno(context_.get()));
            return;
        }
        stream_ = std::move(stream);
    }

    // Fills what the server asks for, going round the file: its end leads straight on into its
    // start, so the loop has no gap.
    void Write(pa_stream* stream, std::size_t wanted) {
        if (!sound_) {
            return;
        }
        const std::string& samples = sound_->Samples;
        const std::size_t frame = sound_->FrameBytes();
        while (wanted >= frame) {
            void* buffer = nullptr;
            std::size_t room = wanted;
            if (Pulse().pa_stream_begin_write(stream, &buffer, &room) < 0 || buffer == nullptr) {
                return;
            }
            room = std::min(room, wanted);
            room -= room % frame;
            if (room == 0) {
                Pulse().pa_stream_cancel_write(stream);
                return;
            }
            auto* out = static_cast<char*>(buffer);
            for (std::size_t done = 0; done < room;) {
                const std::size_t part = std::min(room - done, samples.size() - position_);
                std::memcpy(out + done, samples.data() + position_, part);
                done += part;
                position_ = (position_ + part) % samples.size();
            }
            if (Pulse().pa_stream_write(stream, buffer, room, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
                return;
            }
            wanted -= room;
        }
    }

    void Report(std::u16string_view what, int error) {
        if (reported_) {
            return;
        }
        reported_ = true;
        Diagnostic(u"Test tone: " + std::u16string(what) + u" (" +
                   Utf8ToUtf16(Pulse().pa_strerror(error)) + u")");
    }

    PulseLoopPtr loop_;
    PulseContextPtr context_;
    PulseStreamPtr stream_;
    std::optional<WaveSound> sound_;  // what should play, none after Stop
    std::size_t position_ = 0;        // the next byte of the sound to write
    bool reported_ = false;           // a problem was reported since the last PlayLooped
    bool serverReached_ = false;      // the context was ready once
};

PulseTonePlayer::PulseTonePlayer() = default;
PulseTonePlayer::~PulseTonePlayer() = default;

Status PulseTonePlayer::PlayLooped(const std::filesystem::path& file) {
    Result<WaveSound> sound = ReadWaveSound(file);
    if (!sound) {
        Stop();
        return sound.error();
    }
    if (!session_) {
        session_ = Session::Start();
        if (!session_) {
            Diagnostic(u"Test tone: the sound thread cannot start");
            return Ok();
        }
    }
    session_->Play(std::move(sound).value());
    return Ok();
}

void PulseTonePlayer::Stop() {
    if (session_) {
        session_->Stop();
    }
}

}  // namespace vocatra
