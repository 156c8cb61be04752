/*
 * Answers microphone requests for a chip by acting on the chip's sound-server source on the loop
 * thread. It queues each reply under mutex_ for the reading thread, which collects them with
 * TakeReplies. Send submits one task per request; the task lists sources, and Run reads the
 * source's listed state or awaits a write. A task the server fails posts that failure as the
 * reply, and a chip with no source posts NoEndpoint.
 */
#include "platform/linux/PulseMicEndpoint.h"

#include "platform/linux/AlsaAgcControl.h"
#include "platform/linux/PulseAutoGain.h"

namespace vocatra {

PulseMicEndpoint::~PulseMicEndpoint() {
    server_.Forget(this);
}

void PulseMicEndpoint::Send(const MicRequest& request) {
    server_.Submit(
        this,
        [this, request](PulseTask& task) {
            task.ListSources([this, request, &task](std::vector<PulseSource> sources) {
                const PulseSource* source = ChipSource(sources, request.Chip);
                if (source == nullptr) {
                    Post({request.Operation, MicStatus::NoEndpoint, 0});
                    task.Finish();
                } else {
                    Run(task, request, *source);
                }
            });
        },
        [this, operation = request.Operation](MicStatus why) {
            Post({operation, why, 0});
        });
}

void PulseMicEndpoint::Run(PulseTask& task, const MicRequest& request, const PulseSource& source) {
    const MicOperation operation = request.Operation;
    // Every path posts one reply and then finishes the task. Writes say Done or Refused according
    // to the server's success flag.
    const auto answer = [this, &task, operation](bool done) {
        Post({operation, done ? MicStatus::Done : MicStatus::Refused, 0});
        task.Finish();
    };
    const auto read = [this, &task, operation](std::int32_t value) {
        Post({operation, MicStatus::Done, value});
        task.Finish();
    };
    switch (operation) {
        case MicOperation::ReadGain:
            // Reads come from the source list just fetched, so no further server call is made.
            return read(VolumePercent(source.Volume));
        case MicOperation::ReadMute:
            return read(source.Mute ? 1 : 0);
        case MicOperation::WriteGain: {
            pa_cvolume volume = source.Volume;
            // Every channel gets the same volume, so per-channel balance is not kept.
            Pulse().pa_cvolume_set(&volume, volume.channels, PercentVolume(request.Value));
            return task.Await(
                Pulse().pa_context_set_source_volume_by_index(task.Context(), source.Index, &volume,
                                                              &PulseTask::OnSuccess, &task),
                answer);
        }
        case MicOperation::WriteMute:
            return task.Await(
                Pulse().pa_context_set_source_mute_by_index(
                    task.Context(), source.Index, request.Value != 0, &PulseTask::OnSuccess, &task),
                answer);
        case MicOperation::ReadBoost:
        case MicOperation::WriteBoost:
            // Boost has no server-side value in the source list, so it is handled below the
            // switch.
            break;
    }
    // A source with neither AGC ports nor a readable ALSA control falls through to NoControl.
    if (operation == MicOperation::ReadBoost) {
        if (const std::optional<bool> on = ReadAutoGain(source)) {
            return read(*on ? 1 : 0);
        }
    } else if (HasAgcPorts(source)) {
        return task.Await(
            Pulse().pa_context_set_source_port_by_index(
                task.Context(), source.Index, request.Value != 0 ? kAgcOnPort : kAgcOffPort,
                &PulseTask::OnSuccess, &task),
            answer);
    } else if (WriteAutoGainControl(CardControlDevice(source.AlsaCard), request.Value != 0)) {
        return answer(true);
    }
    // This is reached by a ReadBoost or WriteBoost that found no control to use.
    Post({operation, MicStatus::NoControl, 0});
    task.Finish();
}

void PulseMicEndpoint::Post(MicReply reply) {
    {
        std::lock_guard lock(mutex_);
        replies_.push_back(reply);
    }
    server_.Wake();
}

std::vector<MicReply> PulseMicEndpoint::TakeReplies() {
    // The server is drained first, and the queue is then emptied under mutex_, so each reply is
    // handed over at most once.
    server_.Drain();
    std::lock_guard lock(mutex_);
    return std::exchange(replies_, {});
}

}  // namespace vocatra
