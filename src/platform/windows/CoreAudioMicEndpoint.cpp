/*
 * Serves microphone requests for a USB chip on one worker thread that initialises COM, and finds
 * the chip's capture endpoint afresh for each request. Send and Watch only queue jobs under the
 * mutex. Run takes the jobs in order, Do and Answer turn each request into one MicReply, and Post
 * stores the reply and sets the ready event that TakeReplies clears. Follow moves the volume watch
 * to the endpoint last found for the watched chip, counting each move in watch_ so that
 * notifications from an earlier watch are dropped. While the chip is watched but has no endpoint,
 * Run searches again after each kWatchRetry that passes without a job.
 */
#include "platform/windows/CoreAudioMicEndpoint.h"

#include <audioclient.h>

#include <algorithm>
#include <cmath>

#include "platform/windows/ChipDevicePath.h"
#include "platform/windows/Com.h"

namespace vocatra {
namespace {

bool IsBoost(MicOperation operation) {
    return operation == MicOperation::ReadBoost || operation == MicOperation::WriteBoost;
}

bool IsRead(MicOperation operation) {
    return operation == MicOperation::ReadGain || operation == MicOperation::ReadMute ||
           operation == MicOperation::ReadBoost;
}

// Maps a failed HRESULT to a status in this order: a gone device or not found gives NoEndpoint,
// E_NOINTERFACE on a boost gives NoControl, access denied or any write gives Refused, and any
// other read gives Unreachable. For example, E_FAIL on ReadGain gives Unreachable, while the same
// code on WriteGain gives Refused.
MicStatus Failure(HRESULT result, MicOperation operation) {
    if (result == AUDCLNT_E_DEVICE_INVALIDATED || result == HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) {
        return MicStatus::NoEndpoint;  // unplugged since it was found
    }
    if (result == E_NOINTERFACE && IsBoost(operation)) {
        return MicStatus::NoControl;
    }
    if (result == E_ACCESSDENIED || !IsRead(operation)) {
        return MicStatus::Refused;
    }
    return MicStatus::Unreachable;
}

// The ID of the chip's endpoint, empty when it has none.
HRESULT FindChip(CoreAudioCalls& calls, UsbIds chip, std::wstring& id) {
    std::vector<CaptureEndpoint> endpoints;
    const HRESULT result = calls.ListCaptureEndpoints(endpoints);
    // Searches from the back, so when several endpoints name the chip the last one listed wins.
    // The listing's result is returned even when only a partial list was searched.
    const auto found =
        std::find_if(endpoints.rbegin(), endpoints.rend(), [chip](const CaptureEndpoint& endpoint) {
            return NamesChip(endpoint.Id, chip) || NamesChip(endpoint.AdapterId, chip);
        });
    id = found == endpoints.rend() ? std::wstring() : found->Id;
    return result;
}

}  // namespace

CoreAudioMicEndpoint::CoreAudioMicEndpoint(std::unique_ptr<CoreAudioCalls> calls)
    : calls_(std::move(calls)) {}

// stopping_ is set under the mutex so the worker's wait cannot miss it; join waits for the job in
// hand and for the final Unwatch on the worker's thread.
CoreAudioMicEndpoint::~CoreAudioMicEndpoint() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void CoreAudioMicEndpoint::Queue(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

// The event is set under the same mutex that TakeReplies resets it under, so a reply posted after
// a take leaves the event set again.
void CoreAudioMicEndpoint::Post(MicReply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(reply);
    SetEvent(ready_.get());
}

std::vector<MicReply> CoreAudioMicEndpoint::TakeReplies() {
    std::lock_guard lock(mutex_);
    ResetEvent(ready_.get());
    return std::exchange(replies_, {});
}

void CoreAudioMicEndpoint::Run() {
    const ComApartment apartment;
    // com_ stays false when COM could not be initialised; every request then answers Unreachable,
    // and no watch is tried.
    com_ = apartment.Ready();
    const auto due = [this] { return stopping_ || !jobs_.empty(); };
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (jobs_.empty()) {
            // Retries only when a chip is watched and no endpoint is followed. wait_for returns
            // false on a timeout with no job, so the search runs each second while the chip is
            // unplugged, and it runs without the lock so Queue is not held up.
            const bool retry = com_ && watchedChip_ && watchedEndpoint_.empty();
            if (!retry) {
                wake_.wait(lock, due);
            } else if (!wake_.wait_for(lock, kWatchRetry, due)) {
                lock.unlock();
                std::wstring endpoint;
                (void)FindChip(*calls_, *watchedChip_, endpoint);
                Follow(endpoint);
                lock.lock();
            }
            continue;
        }
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // The job runs unlocked, so a Changed can be queued from a notification thread while the
        // Core Audio calls run.
        lock.unlock();
        if (const MicRequest* request = std::get_if<MicRequest>(&job)) {
            Do(*request);
        } else if (const WatchOrder* order = std::get_if<WatchOrder>(&job)) {
            // The old watch is dropped before the chip changes, so it is not carried over to the
            // new chip.
            Follow({});
            watchedChip_ = order->On ? std::optional<UsbIds>(order->Chip) : std::nullopt;
            std::wstring endpoint;
            if (com_ && watchedChip_) {
                (void)FindChip(*calls_, order->Chip, endpoint);
                Follow(endpoint);
            }
        } else if (std::get<Changed>(job).Watch == watch_ && watchedChip_) {
            for (const MicOperation read :
                 {MicOperation::ReadGain, MicOperation::ReadMute, MicOperation::ReadBoost}) {
                Do({read, *watchedChip_, 0});
            }
        }
        lock.lock();
    }
    lock.unlock();
    calls_->Unwatch();  // on the thread COM was initialised on
}

void CoreAudioMicEndpoint::Do(const MicRequest& request) {
    std::wstring endpoint;
    const HRESULT listed = com_ ? FindChip(*calls_, request.Chip, endpoint) : CO_E_NOTINITIALIZED;
    // A request for the watched chip also checks the watch: Follow moves it to the endpoint just
    // found, or drops it when the chip has no endpoint.
    if (watchedChip_ == request.Chip && SUCCEEDED(listed)) {
        Follow(endpoint);
    }
    if (FAILED(listed)) {
        Post({request.Operation, MicStatus::Unreachable, 0});
    } else if (endpoint.empty()) {
        Post({request.Operation, MicStatus::NoEndpoint, 0});
    } else {
        Post(Answer(request, endpoint));
    }
}

MicReply CoreAudioMicEndpoint::Answer(const MicRequest& request, const std::wstring& endpoint) {
    CoreAudioCalls& calls = *calls_;
    HRESULT result = S_OK;
    std::int32_t value = 0;
    BOOL on = FALSE;
    switch (request.Operation) {
        case MicOperation::ReadGain: {
            UINT step = 0;
            UINT count = 0;
            result = calls.GetVolumeStepInfo(endpoint, step, count);
            if (SUCCEEDED(result) && count >= 2) {
                // Percent of the steps: step 3 of count 5 gives min(3, 4) × 100 / 4 = 75; a step
                // past the range is held at the last one.
                value = static_cast<std::int32_t>(std::min(step, count - 1) * 100 / (count - 1));
            } else {
                // Without steps to count, the level as the volume slider of Windows shows it.
                float level = 0;
                // result is overwritten here, so a failed step query still answers from the
                // scalar; a level of 0.456 rounds to 46.
                result = calls.GetMasterVolumeLevelScalar(endpoint, level);
                value = static_cast<std::int32_t>(std::lround(std::clamp(level, 0.0F, 1.0F) * 100));
            }
            break;
        }
        case MicOperation::WriteGain:
            // The percent is clamped first: 150 sets 1.0 and −5 sets 0.
            result = calls.SetMasterVolumeLevelScalar(
                endpoint, static_cast<float>(std::clamp(request.Value, 0, 100)) / 100);
            break;
        case MicOperation::ReadMute:
        case MicOperation::ReadBoost:
            // Selects the member function to call, so mute and boost share one read path.
            result = (calls.*(IsBoost(request.Operation) ? &CoreAudioCalls::GetAutoGain
                                                         : &CoreAudioCalls::GetMute))(endpoint, on);
            value = on ? 1 : 0;
            break;
        case MicOperation::WriteMute:
        case MicOperation::WriteBoost:
            // Any nonzero Value turns the setting on.
            result = (calls.*(IsBoost(request.Operation) ? &CoreAudioCalls::SetAutoGain
                                                         : &CoreAudioCalls::SetMute))(
                endpoint, request.Value != 0);
            break;
    }
    if (FAILED(result)) {
        return {request.Operation, Failure(result, request.Operation), 0};
    }
    return {request.Operation, MicStatus::Done, value};
}

void CoreAudioMicEndpoint::Follow(const std::wstring& endpoint) {
    // For the same endpoint the registration is kept as it is, so repeated requests do not
    // register again.
    if (endpoint == watchedEndpoint_) {
        return;
    }
    // The number goes up before unwatching, so a Changed queued by the old registration no longer
    // matches watch_ and Run drops it.
    const std::uint64_t watch = ++watch_;
    if (!watchedEndpoint_.empty()) {
        calls_->Unwatch();
        watchedEndpoint_.clear();
    }
    // Watches only while a chip is watched and an endpoint exists. On failure watchedEndpoint_
    // stays empty, which makes Run try again after kWatchRetry.
    if (watchedChip_ && !endpoint.empty() &&
        SUCCEEDED(calls_->Watch(endpoint, [this, watch] { Queue(Changed{watch}); }))) {
        watchedEndpoint_ = endpoint;
    }
}

}  // namespace vocatra
