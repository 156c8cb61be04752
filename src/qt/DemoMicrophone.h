#pragma once

#include <optional>

#include "platform/linux/PulseMicrophone.h"
#include "platform/sim/SimMicrophone.h"

namespace vocatra {

// The demo chip's microphone: the sound server's recording device that carries the demo chip's
// IDs (a test source) when the server has one, else a virtual microphone that keeps what it is
// told. Chosen at the first request, so that a start asks the server nothing before its window
// shows.
class DemoMicrophone {
  public:
    explicit DemoMicrophone(UsbIds chip);

    // Unloads what a crashed run left listening, should the server hold any.
    void RemoveLeftovers() { server_.Listen.RemoveLeftovers(); }

    MicEndpoint& Endpoint() { return endpoint_; }
    CaptureSource& Capture() { return capture_; }
    ListenSwitch& Listen() { return listen_; }

  private:
    struct Parts {
        MicEndpoint* Endpoint;
        CaptureSource* Capture;
        ListenSwitch* Listen;
    };
    const Parts& Chosen();

    class ChosenEndpoint final : public MicEndpoint {
      public:
        explicit ChosenEndpoint(DemoMicrophone& owner) : owner_(owner) {}
        WakeSource Wakeup() const override { return owner_.Chosen().Endpoint->Wakeup(); }
        void Send(const MicRequest& request) override { owner_.Chosen().Endpoint->Send(request); }
        std::vector<MicReply> TakeReplies() override {
            return owner_.Chosen().Endpoint->TakeReplies();
        }
        void Watch(UsbIds chip, bool on) override { owner_.Chosen().Endpoint->Watch(chip, on); }

      private:
        DemoMicrophone& owner_;
    };
    class ChosenCapture final : public CaptureSource {
      public:
        explicit ChosenCapture(DemoMicrophone& owner) : owner_(owner) {}
        void Open(UsbIds chip) override { owner_.Chosen().Capture->Open(chip); }
        void Close() override { owner_.Chosen().Capture->Close(); }
        WakeSource Wakeup() const override { return owner_.Chosen().Capture->Wakeup(); }
        std::vector<std::string> TakeBlocks() override {
            return owner_.Chosen().Capture->TakeBlocks();
        }

      private:
        DemoMicrophone& owner_;
    };
    class ChosenListen final : public ListenSwitch {
      public:
        explicit ChosenListen(DemoMicrophone& owner) : owner_(owner) {}
        void SetListening(UsbIds chip, bool on) override {
            owner_.Chosen().Listen->SetListening(chip, on);
        }

      private:
        DemoMicrophone& owner_;
    };

    UsbIds chip_;
    PulseMicrophone server_;
    sim::SimMicrophone virtual_;
    std::optional<Parts> chosen_;
    ChosenEndpoint endpoint_{*this};
    ChosenCapture capture_{*this};
    ChosenListen listen_{*this};
};

}  // namespace vocatra
