#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/CaptureSource.h"
#include "platform/ListenSwitch.h"
#include "platform/MicEndpoint.h"

namespace vocatra::sim {

// A recording device in memory: the chip's when `Device` holds its IDs, none when it is
// empty. Requests are answered at once and kept in `Requests`; `Failure` answers every request
// with that status instead. A change made elsewhere is told by ChangedElsewhere to a watch of
// the device. Blocks to record are handed over by FeedBlock; the switches of listen-to-device
// are kept in `Listening`.
class SimMicrophone final : public MicEndpoint, public CaptureSource, public ListenSwitch {
  public:
    std::optional<UsbIds> Device;
    std::int32_t GainPercent = 0;
    std::int32_t Mute = 0;
    std::int32_t Boost = 0;
    bool HasBoost = true;
    std::optional<MicStatus> Failure;
    std::vector<MicRequest> Requests;
    std::optional<UsbIds> Watched;  // none while no one watches

    std::optional<UsbIds> Recording;  // none while no capture runs
    std::vector<std::pair<UsbIds, bool>> Listening;

    WakeSource Wakeup() const override { return {}; }

    void Send(const MicRequest& request) override {
        Requests.push_back(request);
        replies_.push_back(Answer(request));
    }

    std::vector<MicReply> TakeReplies() override { return std::exchange(replies_, {}); }

    void Watch(UsbIds chip, bool on) override {
        Watched = on ? std::optional<UsbIds>(chip) : std::nullopt;
    }
    // Gain, mute and boost were set by another program: a watch hears what they are now.
    void ChangedElsewhere() {
        if (Watched) {
            for (const MicOperation read :
                 {MicOperation::ReadGain, MicOperation::ReadMute, MicOperation::ReadBoost}) {
                replies_.push_back(Answer({read, *Watched, 0}));
            }
        }
    }

    void Open(UsbIds chip) override {
        Recording = chip;
        blocks_.clear();
    }
    void Close() override {
        Recording.reset();
        blocks_.clear();
    }
    std::vector<std::string> TakeBlocks() override { return std::exchange(blocks_, {}); }
    // A block recorded now; none is kept while no capture runs.
    void FeedBlock(std::string block) {
        if (Recording) {
            blocks_.push_back(std::move(block));
        }
    }

    void SetListening(UsbIds chip, bool on) override { Listening.emplace_back(chip, on); }

  private:
    MicReply Answer(const MicRequest& request) {
        MicReply reply{request.Operation, MicStatus::Done, 0};
        if (Failure) {
            reply.Status = *Failure;
        } else if (!Device || !(*Device == request.Chip)) {
            reply.Status = MicStatus::NoEndpoint;
        } else if (!HasBoost && (request.Operation == MicOperation::ReadBoost ||
                                 request.Operation == MicOperation::WriteBoost)) {
            reply.Status = MicStatus::NoControl;
        } else {
            reply.Value = Apply(request);
        }
        return reply;
    }

    std::int32_t Apply(const MicRequest& request) {
        switch (request.Operation) {
            case MicOperation::ReadGain:
                return GainPercent;
            case MicOperation::WriteGain:
                GainPercent = request.Value;
                return 0;
            case MicOperation::ReadMute:
                return Mute;
            case MicOperation::WriteMute:
                Mute = request.Value;
                return 0;
            case MicOperation::ReadBoost:
                return Boost;
            case MicOperation::WriteBoost:
                Boost = request.Value;
                return 0;
        }
        return 0;
    }

    std::vector<MicReply> replies_;
    std::vector<std::string> blocks_;
};

}  // namespace vocatra::sim
