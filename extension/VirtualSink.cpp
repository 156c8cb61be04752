/*
 * Builds an eight-channel virtual sink from two PipeWire streams: an input stream presented as an
 * "Audio/Sink", and, once Connect names a real sink, a stereo output stream in the same group
 * aimed at it. Each cycle of the sink triggers the output, whose process callback takes the sink's
 * block, renders it through processor_ into the output's two planes and queues both buffers back.
 * Work the audio thread leaves to the main loop, a dropped output or a processing reset to log,
 * goes there through two events. The sink is stopped, and the audio thread waited for, before the
 * output stream is destroyed, since the sink's processing writes into it.
 */
#include "VirtualSink.h"

#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <array>

#include "device/VirtualSinkName.h"

namespace vocatra::extension {
namespace {

// The one rate both streams offer and the processor is built for.
constexpr std::uint32_t kRate = 48000;

// The sink's channels in the icons' order: L, R, C, SUB, LS, RS, LB, RB.
constexpr std::array<std::uint32_t, kFieldChannels> kFieldPositions{
    SPA_AUDIO_CHANNEL_FL, SPA_AUDIO_CHANNEL_FR, SPA_AUDIO_CHANNEL_FC, SPA_AUDIO_CHANNEL_LFE,
    SPA_AUDIO_CHANNEL_SL, SPA_AUDIO_CHANNEL_SR, SPA_AUDIO_CHANNEL_RL, SPA_AUDIO_CHANNEL_RR};

// One plane of 32-bit floats per channel, in the given positions; the pod is built in the caller's
// builder buffer.
const spa_pod* PlanarFloatFormat(spa_pod_builder& builder,
                                 std::span<const std::uint32_t> positions) {
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32P;
    info.rate = kRate;
    info.channels = static_cast<std::uint32_t>(positions.size());
    std::copy(positions.begin(), positions.end(), info.position);
    return spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info);
}

// A null property list, from a failed pw_properties_new, gives a null stream instead of a call
// with it.
pw_stream* MakeStream(pw_core* core, const char* name, pw_properties* props) {
    return props ? pw_stream_new(core, name, props) : nullptr;
}

// RT_PROCESS runs the process callbacks on the data loop; MAP_BUFFERS gives the buffers' data as
// plain pointers, which OnProcess reads and writes directly.
constexpr auto kStreamFlags = static_cast<pw_stream_flags>(
    PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);

}  // namespace

// The name is built from the chip's vendor and product ids, so each chip gets its own sink.
std::string VirtualSinkName(VidPid chip) {
    return vocatra::VirtualSinkName(chip.VendorId, chip.ProductId);
}

VirtualSink::VirtualSink(pw_core* core, VidPid chip, const SoundSink& chipSink, const HrtfSet* hrtf,
                         const ChipEffects& effects, std::function<void()> dropped,
                         const ServiceLog& log)
    : core_(core),
      loop_(pw_context_get_main_loop(pw_core_get_context(core))),
      audioLoop_(pw_data_loop_get_loop(pw_context_get_data_loop(pw_core_get_context(core)))),
      name_(VirtualSinkName(chip)),
      description_(chipSink.Description + " \u2014 Virtual 7.1"),
      processor_(hrtf, kRate),
      dropped_(std::move(dropped)),
      log_(log) {
    // The processor gets the effects before any stream exists, so the first block already uses
    // them.
    processor_.Set(effects);
    dropEvent_ = pw_loop_add_event(loop_, &VirtualSink::OnOutputDropped, this);
    resetEvent_ = pw_loop_add_event(loop_, &VirtualSink::OnProcessingReset, this);
    // Without both events neither a dropped output nor a reset could reach the main loop, so no
    // sink is made and capture_ stays null.
    if (dropEvent_ == nullptr || resetEvent_ == nullptr) {
        return;
    }
    // One group with the output: both streams run in the same cycle of the same driver, and
    // the session manager never links the sink back into itself.
    capture_ = MakeStream(
        core, "Virtual 7.1",
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Audio/Sink", PW_KEY_NODE_NAME, name_.c_str(),
                          PW_KEY_NODE_DESCRIPTION, description_.c_str(), PW_KEY_NODE_GROUP,
                          name_.c_str(), PW_KEY_NODE_LINK_GROUP, name_.c_str(), PW_KEY_NODE_VIRTUAL,
                          "true", PW_KEY_AUDIO_CHANNELS, "8", SPA_KEY_AUDIO_POSITION,
                          "FL,FR,FC,LFE,SL,SR,RL,RR", nullptr));
    if (capture_ == nullptr) {
        return;
    }
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.process = &VirtualSink::OnCaptured;
        return e;
    }();
    pw_stream_add_listener(capture_, &captureListener_, &events, this);

    // The format pod is built in this stack buffer and handed to the connect call below.
    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* field = PlanarFloatFormat(builder, kFieldPositions);
    // Inactive while it has no output: its processing writes into the output.
    if (pw_stream_connect(capture_, PW_DIRECTION_INPUT, PW_ID_ANY,
                          static_cast<pw_stream_flags>(kStreamFlags | PW_STREAM_FLAG_INACTIVE),
                          &field, 1) < 0) {
        // On a failed connect the listener and stream are removed, leaving capture_ null.
        spa_hook_remove(&captureListener_);
        pw_stream_destroy(capture_);
        capture_ = nullptr;
    }
}

VirtualSink::~VirtualSink() {
    // The output goes first, because the sink's processing writes into it.
    DestroyOutput();
    if (capture_ != nullptr) {
        spa_hook_remove(&captureListener_);
        pw_stream_destroy(capture_);
    }
    // Either event may be null if the constructor returned early.
    for (spa_source* event : {dropEvent_, resetEvent_}) {
        if (event != nullptr) {
            pw_loop_destroy_source(loop_, event);
        }
    }
}

bool VirtualSink::Connect(const SoundSink& target) {
    // Only one output exists at a time: any previous one is taken down first.
    DestroyOutput();
    const std::string output = name_ + ".output";
    // Never moved elsewhere by the session manager: it destroys the output when its sink goes.
    playback_ = MakeStream(
        core_, "Virtual 7.1 output",
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Stream/Output/Audio", PW_KEY_NODE_NAME,
                          output.c_str(), PW_KEY_NODE_DESCRIPTION, description_.c_str(),
                          PW_KEY_NODE_GROUP, name_.c_str(), PW_KEY_NODE_LINK_GROUP, name_.c_str(),
                          PW_KEY_NODE_VIRTUAL, "true", PW_KEY_TARGET_OBJECT, target.Name.c_str(),
                          PW_KEY_NODE_DONT_RECONNECT, "true", PW_KEY_NODE_PASSIVE, "true",
                          PW_KEY_AUDIO_CHANNELS, "2", SPA_KEY_AUDIO_POSITION, "FL,FR", nullptr));
    if (playback_ == nullptr) {
        return false;
    }
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = &VirtualSink::OnOutputState;
        e.process = &VirtualSink::OnProcess;
        return e;
    }();
    pw_stream_add_listener(playback_, &playbackListener_, &events, this);

    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    constexpr std::array<std::uint32_t, 2> kStereo{SPA_AUDIO_CHANNEL_FL, SPA_AUDIO_CHANNEL_FR};
    const spa_pod* stereo = PlanarFloatFormat(builder, kStereo);
    // With TRIGGER the output runs when OnCaptured triggers it, not on a schedule of its own.
    if (pw_stream_connect(playback_, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          static_cast<pw_stream_flags>(kStreamFlags | PW_STREAM_FLAG_TRIGGER),
                          &stereo, 1) < 0) {
        DestroyOutput();
        return false;
    }
    // output_ is set only after a successful connect, and the sink is activated last, so
    // OnCaptured never triggers a half-made output.
    targetName_ = target.Name;
    output_ = playback_;
    pw_stream_set_active(capture_, true);
    return true;
}

void VirtualSink::Disconnect() {
    DestroyOutput();
    targetName_.clear();
}

// The sink stops first, and at once: its processing, on the audio thread, writes into the
// output.
void VirtualSink::DestroyOutput() {
    // Clearing the flag makes a drop event still queued on the main loop return without acting.
    outputDropped_ = false;
    if (playback_ == nullptr) {
        return;
    }
    pw_stream_set_active(capture_, false);
    // Once the audio thread has come round, no processing of its can still hold the output.
    output_ = nullptr;
    // A blocking invoke of an empty function on the audio loop returns once the audio thread has
    // finished the cycle it was in, so no OnProcess still holds the old output pointer.
    pw_loop_invoke(
        audioLoop_,
        [](spa_loop*, bool, std::uint32_t, const void*, std::size_t, void*) { return 0; }, 0,
        nullptr, 0, true, nullptr);
    spa_hook_remove(&playbackListener_);
    pw_stream_destroy(playback_);
    playback_ = nullptr;
}

void VirtualSink::OnOutputState(void* data, pw_stream_state, pw_stream_state state, const char*) {
    auto& sink = *static_cast<VirtualSink*>(data);
    // Only a failed or disconnected output is handled; other state changes are ignored.
    if (state != PW_STREAM_STATE_ERROR && state != PW_STREAM_STATE_UNCONNECTED) {
        return;
    }
    // A stream is not destroyed inside its own callback: that waits for the loop's next turn.
    pw_stream_set_active(sink.capture_, false);
    // The sink stops at once; the flag tells OnOutputDropped the drop is still current when its
    // event runs.
    sink.outputDropped_ = true;
    pw_loop_signal_event(sink.loop_, sink.dropEvent_);
}

void VirtualSink::OnOutputDropped(void* data, std::uint64_t) {
    auto& sink = *static_cast<VirtualSink*>(data);
    if (!sink.outputDropped_) {
        return;  // taken down or made anew since
    }
    sink.DestroyOutput();
    // The owner is told only after the output is gone.
    sink.dropped_();
}

void VirtualSink::OnProcessingReset(void* data, std::uint64_t) {
    auto& sink = *static_cast<VirtualSink*>(data);
    // Runs on the main loop; Resets() is the processor's running count of fresh starts.
    sink.log_.Say("the sound of " + sink.name_ + " held a value that is not a number; its " +
                  "processing started afresh (" + std::to_string(sink.processor_.Resets()) +
                  " times so far)");
}

// The sink's cycle only sets the output's going; the effects are rendered in the output's own
// cycle, which takes the sink's block, as PipeWire's loopback does: fewer gaps at small quanta
// than rendering in the sink's cycle.
void VirtualSink::OnCaptured(void* data) {
    auto& sink = *static_cast<VirtualSink*>(data);
    // output_ is read once, so the check and the trigger use the same pointer.
    if (pw_stream* output = sink.output_; output != nullptr) {
        pw_stream_trigger_process(output);
    }
}

void VirtualSink::OnProcess(void* data) {
    auto& sink = *static_cast<VirtualSink*>(data);
    pw_stream* output = sink.output_;
    pw_buffer* in = pw_stream_dequeue_buffer(sink.capture_);
    pw_buffer* out = output != nullptr ? pw_stream_dequeue_buffer(output) : nullptr;
    if (in != nullptr && out != nullptr && out->buffer->n_datas >= 2) {
        spa_data* ears = out->buffer->datas;
        // Frames are the least of both output planes, every input chunk and the silence buffer,
        // all counted in floats: output planes of 4096 bytes give 1024, and an input chunk of 2048
        // bytes brings it to 512.
        std::uint32_t frames = std::min(ears[0].maxsize, ears[1].maxsize) / sizeof(float);
        std::array<const float*, kFieldChannels> channels{};
        static const std::array<float, 8192> silence{};
        for (std::uint32_t c = 0; c < in->buffer->n_datas && c < kFieldChannels; ++c) {
            const spa_data& d = in->buffer->datas[c];
            frames = std::min<std::uint32_t>(frames, d.chunk->size / sizeof(float));
            // A plane without data, or a channel beyond the input's plane count, reads the shared
            // zero buffer instead.
            channels[c] = d.data ? SPA_PTROFF(d.data, d.chunk->offset, const float) : nullptr;
        }
        frames = std::min<std::uint32_t>(frames, silence.size());
        for (auto& channel : channels) {
            channel = channel ? channel : silence.data();
        }
        sink.processor_.Process(channels, static_cast<float*>(ears[0].data),
                                static_cast<float*>(ears[1].data), frames);
        // A changed count means the processor started afresh during this block; the log line is
        // written on the main loop.
        if (sink.processor_.Resets() != sink.resetsSeen_) {
            sink.resetsSeen_ = sink.processor_.Resets();
            pw_loop_signal_event(sink.loop_, sink.resetEvent_);
        }
        // Each ear's chunk describes exactly the frames written.
        for (int e = 0; e < 2; ++e) {
            ears[e].chunk->offset = 0;
            ears[e].chunk->size = frames * sizeof(float);
            ears[e].chunk->stride = sizeof(float);
        }
    }
    // Buffers are returned even when nothing was processed, so neither stream keeps them.
    if (in != nullptr) {
        pw_stream_queue_buffer(sink.capture_, in);
    }
    if (out != nullptr) {
        pw_stream_queue_buffer(output, out);
    }
}

}  // namespace vocatra::extension
