/*
 * Plays a wave file in a loop through the sound server's loop thread. Each PlayLooped or Stop
 * raises play_, so any queued work of an earlier play finds Current false and does nothing.
 * PlayLooped reads the file on the caller's thread, swaps the sound in under the loop's lock and
 * calls Start. Start's task lists the sinks, and Connect opens a playback stream whose write
 * callback feeds Write. Failures and ended streams go through Report, which speaks once per
 * PlayLooped, and through Retry, which waits kRetry before starting again.
 */
#include "platform/linux/PulseTonePlayer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "common/Diagnostics.h"
#include "common/Text.h"
#include "device/VirtualSinkName.h"
#include "platform/linux/FieldSound.h"

namespace vocatra {
namespace {

// An encoding not listed falls out of the switch to PA_SAMPLE_INVALID.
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

// The virtual sink's channels as the server names them; with this map the stream's channels
// meet the sink's one to one.
pa_channel_map FieldChannelMap() {
    // kPositions holds exactly kFieldChannels entries, and map.channels tells the server how many
    // of map.map count.
    constexpr pa_channel_position_t kPositions[kFieldChannels] = {
        PA_CHANNEL_POSITION_FRONT_LEFT,   PA_CHANNEL_POSITION_FRONT_RIGHT,
        PA_CHANNEL_POSITION_FRONT_CENTER, PA_CHANNEL_POSITION_LFE,
        PA_CHANNEL_POSITION_SIDE_LEFT,    PA_CHANNEL_POSITION_SIDE_RIGHT,
        PA_CHANNEL_POSITION_REAR_LEFT,    PA_CHANNEL_POSITION_REAR_RIGHT};
    pa_channel_map map{};
    map.channels = kFieldChannels;
    std::copy(std::begin(kPositions), std::end(kPositions), map.map);
    return map;
}

std::u16string_view Problem(MicStatus why) {
    switch (why) {
        case MicStatus::TimedOut:
            return u"the sound server did not answer in time";
        case MicStatus::Refused:
            return u"the sound server refused the stream";
        // Any other status is told as a missing server.
        default:
            return u"no sound server";
    }
}

}  // namespace

PulseTonePlayer::~PulseTonePlayer() {
    Stop();
}

Status PulseTonePlayer::PlayLooped(const std::filesystem::path& file, UsbIds chip) {
    Result<WaveSound> sound = ReadWaveSound(file);
    // A file that cannot be read also stops any tone that was playing, so the old one does not go
    // on.
    if (!sound) {
        Stop();
        return sound.error();
    }
    std::uint64_t play = 0;
    {
        PulseLock lock(server_.Loop());
        stream_.reset();
        sound_ = std::move(sound).value();
        chip_ = chip;
        reported_ = false;
        // The number is taken under the lock, so Start's task compares against exactly this play.
        // Dropping stream_ here ends the previous tone before the new one connects. Clearing
        // reported_ lets the new play report one problem.
        play = ++play_;
    }
    Start(play);
    return Ok();
}

// With no tone wanted and no stream to call back, nothing of the player's starts any more work
// on the loop thread; what is queued already is dropped.
void PulseTonePlayer::Stop() {
    {
        PulseLock lock(server_.Loop());
        // Raising play_ makes every queued task and callback of an earlier play find Current
        // false.
        ++play_;
        sound_.reset();
        stream_.reset();
        retrying_ = false;
    }
    server_.Forget(this);
}

void PulseTonePlayer::Start(std::uint64_t play) {
    server_.Submit(
        this,
        [this, play](PulseTask& task) {
            if (!Current(play) || stream_) {
                return task.Finish();  // stopped, replaced or playing since
            }
            // The sink list comes back while the task is still open. A Stop or PlayLooped in
            // between ends the task without connecting.
            task.ListSinks([this, play, &task](std::vector<PulseSink> sinks) {
                if (!Current(play)) {
                    return task.Finish();
                }
                Connect(task, sinks);
            });
        },
        [this, play](MicStatus why) {
            // A failure of a play that was replaced or stopped says nothing and does not retry.
            if (Current(play)) {
                Report(Problem(why));
                Retry();
            }
        });
}

// What failed is let go of here, outside its own callback; whatever tone is wanted by then
// starts, its place chosen anew.
void PulseTonePlayer::Retry() {
    // retrying_ keeps at most one timer pending, and with no sound wanted there is nothing to come
    // back for.
    if (!sound_ || retrying_) {
        return;
    }
    retrying_ = true;
    server_.After(this, kRetry, [this] {
        retrying_ = false;
        // A stream that is still good is left alone, so a recovered play is not restarted. Start
        // takes the current play_, so the retry serves whichever PlayLooped is newest.
        if (sound_ && !(stream_ && PA_STREAM_IS_GOOD(Pulse().pa_stream_get_state(stream_.get())))) {
            stream_.reset();
            Start(play_);
        }
    });
}

void PulseTonePlayer::Connect(PulseTask& task, const std::vector<PulseSink>& sinks) {
    // The virtual sink is found by the name built from the chip's IDs, and the chip's own sink is
    // the next choice. With neither, target stays null and the stream goes to the server's
    // default.
    const PulseSink* field = SinkNamed(sinks, VirtualSinkName(chip_.VendorId, chip_.ProductId));
    const PulseSink* target = field != nullptr ? field : ChipSink(sinks, chip_);
    // Only the field sink gets the sound laid onto its channels. position_ restarts, so a new
    // stream begins at the sound's first byte.
    streamed_ = field != nullptr ? OnFieldChannels(*sound_) : *sound_;
    position_ = 0;
    const pa_sample_spec samples{PulseFormat(streamed_.Encoding), streamed_.Rate,
                                 static_cast<std::uint8_t>(streamed_.Channels)};
    const pa_channel_map fieldMap = FieldChannelMap();
    const PulseProplistPtr properties =
        PulseProperties({{PA_PROP_MEDIA_NAME, "Test tone"}, {PA_PROP_MEDIA_ROLE, "test"}});
    PulseStreamPtr stream(Pulse().pa_stream_new_with_proplist(
        task.Context(), "Test tone", &samples, field != nullptr ? &fieldMap : nullptr,
        properties.get()));
    if (!stream) {
        return task.Fail(MicStatus::Refused);
    }
    // Both callbacks get this as their user data. The stream is owned by stream_, which Stop and
    // PlayLooped reset.
    Pulse().pa_stream_set_state_callback(
        stream.get(),
        [](pa_stream* s, void* self) {
            if (!PA_STREAM_IS_GOOD(Pulse().pa_stream_get_state(s))) {
                static_cast<PulseTonePlayer*>(self)->Ended(s);
            }
        },
        this);
    Pulse().pa_stream_set_write_callback(
        stream.get(),
        [](pa_stream* s, std::size_t bytes, void* self) {
            static_cast<PulseTonePlayer*>(self)->Write(s, bytes);
        },
        this);
    // A null device name lets the server pick its default sink.
    if (Pulse().pa_stream_connect_playback(stream.get(),
                                           target != nullptr ? target->Name.c_str() : nullptr,
                                           nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
        // On either failure the stream is released when it goes out of scope. Fail leads to the
        // failure callback in Start, which reports and retries.
        return task.Fail(MicStatus::Refused);
    }
    Diagnostic(u"Test tone: plays into " +
               (target != nullptr ? Utf8ToUtf16(target->Name) : u"the default sink"));
    stream_ = std::move(stream);
    task.Finish();
}

void PulseTonePlayer::Ended(pa_stream* stream) {
    const pa_context* context = Pulse().pa_stream_get_context(stream);
    // A context that is still good means only this stream ended; otherwise the whole connection
    // went.
    Report(PA_CONTEXT_IS_GOOD(Pulse().pa_context_get_state(context))
               ? u"the sound server ended the stream"
               : u"the sound server went away");
    Retry();
}

// Fills what the server asks for, going round the sound: its end leads straight on into its
// start, so the loop has no gap.
void PulseTonePlayer::Write(pa_stream* stream, std::size_t wanted) {
    const std::string& samples = streamed_.Samples;
    const std::size_t frame = streamed_.FrameBytes();
    while (wanted >= frame) {
        void* buffer = nullptr;
        std::size_t room = wanted;
        if (Pulse().pa_stream_begin_write(stream, &buffer, &room) < 0 || buffer == nullptr) {
            return;
        }
        // The server may offer more room than asked, so it is cut to wanted and then to whole
        // frames. With 4-byte frames, wanted 4096 and room 8192, 4096 bytes are written.
        room = std::min(room, wanted);
        room -= room % frame;
        // When less than a frame fits, the begun write is cancelled so its buffer is given back.
        if (room == 0) {
            Pulse().pa_stream_cancel_write(stream);
            return;
        }
        auto* out = static_cast<char*>(buffer);
        for (std::size_t done = 0; done < room;) {
            // Copies up to the sound's end and then wraps. With a 1000-byte sound, position_ 800
            // and a 600-byte room, 200 bytes come from the end and 400 from the start, leaving
            // position_ at 400.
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

void PulseTonePlayer::Report(std::u16string_view what) {
    // exchange returns the old flag, so only the first problem after a PlayLooped is written.
    if (!std::exchange(reported_, true)) {
        Diagnostic(u"Test tone: " + std::u16string(what));
    }
}

}  // namespace vocatra
