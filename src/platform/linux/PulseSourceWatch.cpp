/*
 * Follows the chip's recording device on the sound server and posts gain, mute and boost replies
 * when they change. Follow subscribes to source news and looks once; each piece of news queues at
 * most one look, which lists sources and posts only values that differ from the last seen. A
 * refused or lost subscription retries after kRetry, that time posting what differs.
 */
#include "platform/linux/PulseSourceWatch.h"

#include "platform/linux/PulseAutoGain.h"

namespace vocatra {

void PulseSourceWatch::Start(UsbIds chip) {
    Stop();
    {
        // chip_ and seen_ are read by looks on the loop thread, so they change only under its
        // lock.
        PulseLock lock(server_.Loop());
        chip_ = chip;
        seen_.reset();
    }
    // The first look records the state without posting it.
    Follow(false);
}

void PulseSourceWatch::Stop() {
    server_.Forget(this);
    PulseLock lock(server_.Loop());
    // Forget dropped the queued look and retry without their callbacks, so the flags that would
    // block new ones are cleared here.
    lookQueued_ = false;
    retrying_ = false;
}

void PulseSourceWatch::Follow(bool tell) {
    server_.Submit(
        this,
        [this, tell](PulseTask& task) {
            task.FollowSources([this] { Changed(); }, [this] { Retry(); },
                               [this, tell, &task](bool agreed) {
                                   if (!agreed) {
                                       return task.Fail(MicStatus::Refused);
                                   }
                                   Look(task, tell);
                               });
        },
        [this](MicStatus) { Retry(); });
}

// Changes that come while a look waits to run (a slider dragged in another program) are all
// seen by that one look.
void PulseSourceWatch::Changed() {
    if (lookQueued_) {
        return;
    }
    lookQueued_ = true;
    server_.Submit(
        this,
        [this](PulseTask& task) {
            lookQueued_ = false;
            Look(task, true);
        },
        [this](MicStatus) { lookQueued_ = false; });
}

void PulseSourceWatch::Look(PulseTask& task, bool tell) {
    task.ListSources([this, tell, &task](std::vector<PulseSource> sources) {
        const PulseSource* source = ChipSource(sources, chip_);
        if (source == nullptr) {
            seen_.reset();
            return task.Finish();
        }
        const State now{VolumePercent(source->Volume), source->Mute ? 1 : 0, ReadAutoGain(*source)};
        if (tell && (!seen_ || seen_->Gain != now.Gain)) {
            post_({MicOperation::ReadGain, MicStatus::Done, now.Gain});
        }
        if (tell && (!seen_ || seen_->Mute != now.Mute)) {
            post_({MicOperation::ReadMute, MicStatus::Done, now.Mute});
        }
        if (tell && (!seen_ || seen_->Boost != now.Boost)) {
            post_(now.Boost ? MicReply{MicOperation::ReadBoost, MicStatus::Done, *now.Boost ? 1 : 0}
                            : MicReply{MicOperation::ReadBoost, MicStatus::NoControl, 0});
        }
        seen_ = now;
        task.Finish();
    });
}

void PulseSourceWatch::Retry() {
    if (retrying_) {
        return;
    }
    retrying_ = true;
    server_.After(this, kRetry, [this] {
        retrying_ = false;
        Follow(true);
    });
}

}  // namespace vocatra
