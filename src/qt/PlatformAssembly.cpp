#include "qt/PlatformAssembly.h"

#include <QFile>

#include "common/Text.h"
#include "platform/linux/PulseTonePlayer.h"
#include "platform/sim/SimResumeWatch.h"
#include "platform/sim/SimTonePlayer.h"
#include "qt/LogindResumeWatch.h"

namespace vocatra {

Result<std::unique_ptr<PlatformAssembly>> PlatformAssembly::Create(
    DeviceWorld world, const QString& traceFile, const std::filesystem::path& pictureStore,
    std::function<void(const std::u16string&)> tell) {
    std::unique_ptr<ProtocolTrace> trace;
    if (!traceFile.isEmpty()) {
        trace = std::make_unique<ProtocolTrace>(
            std::filesystem::path(QFile::encodeName(traceFile).toStdString()),
            [tell = std::move(tell)](const WriteFailure& failure) {
                if (!tell) {
                    return;
                }
                tell(u"Vocatra could not write the trace file '" + FromPath(failure.File) + u"': " +
                     failure.Reason + u". The trace ends there.");
            });
        // The trace reports a failed open through Failure rather than throwing; the run then stops
        // with an error naming the file as the user gave it.
        if (const auto& failure = trace->Failure()) {
            return Error{u"Cannot open the trace file '" + traceFile.toStdU16String() + u"': " +
                         failure->Reason + u"."};
        }
    }
    return std::unique_ptr<PlatformAssembly>(
        new PlatformAssembly(world, std::move(trace), pictureStore));
}

PlatformAssembly::PlatformAssembly(DeviceWorld world, std::unique_ptr<ProtocolTrace> trace,
                                   const std::filesystem::path& pictureStore)
    : trace_(std::move(trace)),
      pictures_(pictureStore.empty() ? QtPictureLoader() : QtPictureLoader(pictureStore)),
      texts_(pictureStore.empty() ? nullptr
                                  : std::make_unique<RenderedTextStore>(pictureStore / "captions")),
      text_(texts_.get()) {
    // Writes wait for AfterFirstFrame, so the first frame does not wait on the disk.
    pictures_.HoldStoreWrites();
    if (world == DeviceWorld::Real) {
        real_ = std::make_unique<LinuxDevices>();
        hid_ = &real_->Hid;
        tree_ = &real_->Tree;
        // When udev's monitor could not be set up, the silent quiet_ stands in so Monitor() and
        // Services() still have a monitor to lend.
        monitor_ = real_->Monitor ? static_cast<DeviceMonitor*>(real_->Monitor.get()) : &quiet_;
        channel_ = &real_->Channel;
        // Without the extension's event watch, channelEvents_ keeps its default, quietChannel_.
        if (real_->ChannelEvents) {
            channelEvents_ = real_->ChannelEvents.get();
        }
        sleeper_ = &real_->Sleep;
        resume_ = std::make_unique<LogindResumeWatch>();
    } else {
        // The flag is true only for the demo; Nothing gets the same in-memory devices with nothing
        // plugged in.
        memory_ = std::make_unique<sim::DemoDevices>(world == DeviceWorld::Demo);
        hid_ = &memory_->Hid;
        tree_ = &memory_->Tree;
        monitor_ = &memory_->Monitor;
        channel_ = &memory_->Extension;
        sleeper_ = &memory_->Sleep;
        resume_ = std::make_unique<sim::SimResumeWatch>();
        // The demo also builds the real devices, but only for WatchRealChips; none of them is lent
        // through Services.
        if (world == DeviceWorld::Demo) {
            real_ = std::make_unique<LinuxDevices>();
        }
    }
    // The test tone is sound, not the chip: the demo plays it too; only a screenshot, which
    // touches nothing, keeps quiet.
    if (world == DeviceWorld::Nothing) {
        tone_ = std::make_unique<sim::SimTonePlayer>();
    } else {
        tone_ = std::make_unique<PulseTonePlayer>();
    }
    // Nothing keeps the mic pointers on their default, virtualMic_.
    if (world != DeviceWorld::Nothing) {
        UseSoundServer(world);
    }
    // The tracing wrappers are put in front after the bus and transport are chosen, so every user
    // of Services talks through them; they hold the unwrapped ones, still owned by real_ or
    // memory_.
    if (trace_) {
        tracedHid_ = std::make_unique<TracingHidBus>(*hid_, *trace_);
        tracedChannel_ = std::make_unique<TracingChannelTransport>(*channel_, *trace_);
        hid_ = tracedHid_.get();
        channel_ = tracedChannel_.get();
    }
}

// The chip's microphone is on the sound server; the demo chip's is chosen at its first use.
void PlatformAssembly::UseSoundServer(DeviceWorld world) {
    if (world == DeviceWorld::Demo) {
        // The demo's microphone is looked up by the demo chip's USB vendor and product IDs.
        demoMic_ = std::make_unique<DemoMicrophone>(
            UsbIds{sim::DemoDevices::kVendorId, sim::DemoDevices::kProductId});
        mic_ = &demoMic_->Endpoint();
        capture_ = &demoMic_->Capture();
        listen_ = &demoMic_->Listen();
        return;
    }
    soundServer_ = std::make_unique<PulseMicrophone>();
    mic_ = &soundServer_->Endpoint;
    capture_ = &soundServer_->Capture;
    listen_ = &soundServer_->Listen;
}

void PlatformAssembly::AfterFirstFrame() {
    pictures_.WriteHeldPictures();
    if (texts_) {
        texts_->Save();
    }
    if (soundServer_) {
        soundServer_->Listen.RemoveLeftovers();
    }
    if (demoMic_) {
        demoMic_->RemoveLeftovers();
    }
}

std::unique_ptr<RealChipWatch> PlatformAssembly::WatchRealChips(const AppConfig& config) {
    // Only the demo has both memory_ and real_, so Real and Nothing get null, as does a demo whose
    // udev monitor failed.
    if (!memory_ || !real_ || !real_->Monitor) {
        return nullptr;
    }
    return std::make_unique<RealChipWatch>(config, *real_->Monitor, real_->Tree, real_->Hid,
                                           cipher_);
}

PlatformServices PlatformAssembly::Services() {
    return PlatformServices{*hid_,   *tree_,    *monitor_, *channel_, *channelEvents_,
                            cipher_, *sleeper_, pictures_, text_,     *tone_,
                            *mic_,   *capture_, *listen_};
}

}  // namespace vocatra
