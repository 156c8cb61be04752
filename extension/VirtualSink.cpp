#include "VirtualSink.h"

#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace vocatra::extension {
namespace {

constexpr std::uint32_t kRate = 48000;

// The sink's channels in the icons' order: L, R, C, SUB, LS, RS, LB, RB.
constexpr std::array<std::uint32_t, kFieldChannels> kFieldPositions{
    SPA_AUDIO_CHANNEL_FL, SPA_AUDIO_CHANNEL_FR, SPA_AUDIO_CHANNEL_FC, SPA_AUDIO_CHANNEL_LFE,
    SPA_AUDIO_CHANNEL_SL, SPA_AUDIO_CHANNEL_SR, SPA_AUDIO_CHANNEL_RL, SPA_AUDIO_CHANNEL_RR};

const spa_pod* PlanarFloatFormat(spa_pod_builder& builder,
                                 std::span<const std::uint32_t> positions) {
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32P;
    info.rate = kRate;
    info.channels = static_cast<std::uint32_t>(positions.size());
    std::copy(positions.begin(), positions.end(), info.position);
    return spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info);
}

pw_stream* MakeStream(pw_core* core, const char* name, pw_properties* props) {
    return props ? pw_stream_new(core, name, props) : nullptr;
}

}  // namespace

std::string VirtualSinkName(VidPid chip) {
    char name[48];
    std::snprintf(name, sizeof name, "vocatra.virtual71.%04x_%04x",
                  static_cast<unsigned>(chip.VendorId), static_cast<unsigned>(chip.ProductId));
    return name;
}

VirtualSink::VirtualSink(pw_core* core, VidPid chip, const SoundSink& target, const HrtfSet* hrtf,
                         const ChipEffects& effects)
    : name_(VirtualSinkName(chip)), targetName_(target.Name), processor_(hrtf, kRate) {
    processor_.Set(effects);
    const std::string description = target.Description + " \u2014 Virtual 7.1";
    const std::string output = name_ + ".output";
    // One group: both streams run in the same cycle of the same driver, and the session
    // manager never links the sink back into itself.
    capture_ = MakeStream(
        core, "Virtual 7.1",
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Audio/Sink", PW_KEY_NODE_NAME, name_.c_str(),
                          PW_KEY_NODE_DESCRIPTION, description.c_str(), PW_KEY_NODE_GROUP,
                          name_.c_str(), PW_KEY_NODE_LINK_GROUP, name_.c_str(), PW_KEY_NODE_VIRTUAL,
                          "true", PW_KEY_AUDIO_CHANNELS, "8", SPA_KEY_AUDIO_POSITION,
                          "FL,FR,FC,LFE,SL,SR,RL,RR", nullptr));
    playback_ = MakeStream(
        core, "Virtual 7.1 output",
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Stream/Output/Audio", PW_KEY_NODE_NAME,
                          output.c_str(), PW_KEY_NODE_DESCRIPTION, description.c_str(),
                          PW_KEY_NODE_GROUP, name_.c_str(), PW_KEY_NODE_LINK_GROUP, name_.c_str(),
                          PW_KEY_NODE_VIRTUAL, "true", PW_KEY_TARGET_OBJECT, targetName_.c_str(),
                          PW_KEY_NODE_DONT_RECONNECT, "true", PW_KEY_NODE_PASSIVE, "true",
                          PW_KEY_AUDIO_CHANNELS, "2", SPA_KEY_AUDIO_POSITION, "FL,FR", nullptr));
    if (!Made()) {
        return;
    }
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.process = &VirtualSink::OnProcess;
        return e;
    }();
    pw_stream_add_listener(capture_, &captureListener_, &events, this);

    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* field = PlanarFloatFormat(builder, kFieldPositions);
    constexpr std::array<std::uint32_t, 2> kStereo{SPA_AUDIO_CHANNEL_FL, SPA_AUDIO_CHANNEL_FR};
    const spa_pod* stereo = PlanarFloatFormat(builder, kStereo);
    const auto flags = static_cast<pw_stream_flags>(
        PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(capture_, PW_DIRECTION_INPUT, PW_ID_ANY, flags, &field, 1) < 0 ||
        pw_stream_connect(playback_, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          static_cast<pw_stream_flags>(flags | PW_STREAM_FLAG_TRIGGER), &stereo,
                          1) < 0) {
        spa_hook_remove(&captureListener_);
        pw_stream_destroy(capture_);
        pw_stream_destroy(playback_);
        capture_ = playback_ = nullptr;
    }
}

VirtualSink::~VirtualSink() {
    if (capture_ != nullptr) {
        spa_hook_remove(&captureListener_);
        pw_stream_destroy(capture_);
    }
    if (playback_ != nullptr) {
        pw_stream_destroy(playback_);
    }
}

void VirtualSink::OnProcess(void* data) {
    auto& sink = *static_cast<VirtualSink*>(data);
    pw_buffer* in = pw_stream_dequeue_buffer(sink.capture_);
    pw_buffer* out = pw_stream_dequeue_buffer(sink.playback_);
    if (in != nullptr && out != nullptr && out->buffer->n_datas >= 2) {
        spa_data* ears = out->buffer->datas;
        std::uint32_t frames = std::min(ears[0].maxsize, ears[1].maxsize) / sizeof(float);
        std::array<const float*, kFieldChannels> channels{};
        static const std::array<float, 8192> silence{};
        for (std::uint32_t c = 0; c < in->buffer->n_datas && c < kFieldChannels; ++c) {
            const spa_data& d = in->buffer->datas[c];
            frames = std::min<std::uint32_t>(frames, d.chunk->size / sizeof(float));
            channels[c] = d.data ? SPA_PTROFF(d.data, d.chunk->offset, const float) : nullptr;
        }
        frames = std::min<std::uint32_t>(frames, silence.size());
        for (auto& channel : channels) {
            channel = channel ? channel : silence.data();
        }
        sink.processor_.Process(channels, static_cast<float*>(ears[0].data),
                                static_cast<float*>(ears[1].data), frames);
        for (int e = 0; e < 2; ++e) {
            ears[e].chunk->offset = 0;
            ears[e].chunk->size = frames * sizeof(float);
            ears[e].chunk->stride = sizeof(float);
        }
    }
    if (in != nullptr) {
        pw_stream_queue_buffer(sink.capture_, in);
    }
    if (out != nullptr) {
        pw_stream_queue_buffer(sink.playback_, out);
    }
    pw_stream_trigger_process(sink.playback_);
}

}  // namespace vocatra::extension
