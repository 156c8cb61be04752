#include "qt/PlatformAssembly.h"

#include <QFile>

#include "platform/linux/PulseTonePlayer.h"
#include "platform/sim/SimResumeWatch.h"
#include "platform/sim/SimTonePlayer.h"
#include "qt/LogindResumeWatch.h"

namespace vocatra {

Result<std::unique_ptr<PlatformAssembly>> PlatformAssembly::Create(
    DeviceWorld world, const QString& traceFile, const std::filesystem::path& pictureStore) {
    std::unique_ptr<ProtocolTrace> trace;
    if (!traceFile.isEmpty()) {
        trace = std::make_unique<ProtocolTrace>(
            std::filesystem::path(QFile::encodeName(traceFile).toStdString()));
        if (!trace->Valid()) {
            return Error{u"Cannot open the trace file '" + traceFile.toStdU16String() + u"'"};
        }
    }
    return std::unique_ptr<PlatformAssembly>(
        new PlatformAssembly(world, std::move(trace), pictureStore));
}

PlatformAssembly::PlatformAssembly(DeviceWorld world, std::unique_ptr<ProtocolTrace> trace,
                                   const std::filesystem::path& pictureStore)
    : trace_(std::move(trace)),
      pictures_(pictureStore.empty() ? QtPictureLoader() : QtPictureLoader(pictureStore)) {
    if (world == DeviceWorld::Real) {
        real_ = std::make_unique<LinuxDevices>();
        hid_ = &real_->Hid;
        tree_ = &real_->Tree;
        monitor_ = real_->Monitor ? static_cast<DeviceMonitor*>(real_->Monitor.get()) : &quiet_;
        channel_ = &real_->Channel;
        sleeper_ = &real_->Sleep;
        resume_ = std::make_unique<LogindResumeWatch>();
    } else {
        memory_ = std::make_unique<sim::DemoDevices>(world == DeviceWorld::Demo);
        hid_ = &memory_->Hid;
        tree_ = &memory_->Tree;
        monitor_ = &memory_->Monitor;
        channel_ = &memory_->Extension;
        sleeper_ = &memory_->Sleep;
        resume_ = std::make_unique<sim::SimResumeWatch>();
    }
    // The test tone is sound, not the chip: the demo plays it too; only a screenshot, which
    // touches nothing, keeps quiet.
    if (world == DeviceWorld::Nothing) {
        tone_ = std::make_unique<sim::SimTonePlayer>();
    } else {
        tone_ = std::make_unique<PulseTonePlayer>();
    }
    if (world != DeviceWorld::Nothing) {
        UseSoundServer(world);
    }
    if (trace_) {
        tracedHid_ = std::make_unique<TracingHidBus>(*hid_, *trace_);
        tracedChannel_ = std::make_unique<TracingChannelTransport>(*channel_, *trace_);
        hid_ = tracedHid_.get();
        channel_ = tracedChannel_.get();
    }
}

// The chip's microphone is on the sound server. The demo's virtual chip takes a recording
// device of the server that carries its IDs (a test source) when there is one, else a virtual
// microphone that keeps what it is told.
void PlatformAssembly::UseSoundServer(DeviceWorld world) {
    const UsbIds demoChip{sim::DemoDevices::kVendorId, sim::DemoDevices::kProductId};
    soundServer_ = std::make_unique<PulseMicrophone>();
    if (world == DeviceWorld::Demo &&
        !soundServer_->HasSourceOf(demoChip, std::chrono::milliseconds(300))) {
        soundServer_.reset();
        virtualMic_.Device = demoChip;
        virtualMic_.GainPercent = 75;
        return;
    }
    mic_ = &soundServer_->Endpoint;
    capture_ = &soundServer_->Capture;
    listen_ = &soundServer_->Listen;
}

PlatformServices PlatformAssembly::Services() {
    return PlatformServices{*hid_,     *tree_, *monitor_, *channel_, cipher_,   *sleeper_,
                            pictures_, text_,  *tone_,    *mic_,     *capture_, *listen_};
}

}  // namespace vocatra
