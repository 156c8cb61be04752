#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "PipeWireRenderer.h"
#include "support/PipeWireSession.h"

namespace vocatra::bench {

// A PipeWire session of its own with a null sink "bench-headset" standing for the chip, and the
// driver extension's renderer in this process serving the chip, its virtual 7.1 sink made;
// ends the program with a message when any of it does not come up.
class VirtualSinkRig {
  public:
    static constexpr VidPid kChip{0xD5F2, 0x9001};
    static constexpr const char* kChipSink = "bench-headset";

    VirtualSinkRig() {
        if (!session_.Ready() ||
            !session_.AddUsbSink(kChipSink, "Bench Headset", "0xd5f2", "0x9001")) {
            Fail(("the sound server did not start: " + session_.Problem()).c_str());
        }
        renderer_ = extension::PipeWireRenderer::Create(log_);
        if (!renderer_) {
            Fail("the renderer did not reach PipeWire");
        }
        renderer_->ChipAdded(kChip);
        if (!session_.WaitForNode(extension::VirtualSinkName(kChip))) {
            Fail("no virtual sink appeared");
        }
    }

    test::PipeWireSession& Session() { return session_; }
    extension::PipeWireRenderer& Renderer() { return *renderer_; }

  private:
    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "%s\n", what);
        std::exit(1);
    }

    test::PipeWireSession session_;
    const extension::ServiceLog log_{false};
    std::unique_ptr<extension::PipeWireRenderer> renderer_;
};

}  // namespace vocatra::bench
