#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "app/PlatformServices.h"
#include "app/RealChipWatch.h"
#include "common/Result.h"
#include "device/ProtocolTrace.h"
#include "platform/ResumeWatch.h"
#include "platform/TonePlayer.h"
#include "platform/linux/LinuxDevices.h"
#include "platform/SystemDesCipher.h"
#include "platform/linux/PulseMicrophone.h"
#include "platform/sim/DemoDevices.h"
#include "platform/sim/SimChannelWatch.h"
#include "platform/sim/SimMicrophone.h"
#include "qt/DemoMicrophone.h"
#include "qt/QtPictureLoader.h"
#include "qt/QtTextMeasurer.h"
#include "qt/RenderedTextStore.h"

namespace vocatra {

// Which devices the program talks to.
enum class DeviceWorld {
    Real,     // the chip on hidraw, udev, the driver extension's sockets
    Demo,     // the virtual chip and driver extension, plugged in
    Nothing,  // in memory with nothing plugged in: touches no real device
};

// Owns the operating-system services of one run and lends them to the main window; with a
// trace file, every exchange with the chip and the driver extension is written to it.
class PlatformAssembly {
  public:
    // The error names a trace file that cannot be opened; `tell` says, once, that the trace
    // stopped because a line could not be written. Decoded skin pictures are kept in the
    // picture store folder, unless it is empty.
    static Result<std::unique_ptr<PlatformAssembly>> Create(
        DeviceWorld world, const QString& traceFile, const std::filesystem::path& pictureStore = {},
        std::function<void(const std::u16string&)> tell = {});

    PlatformServices Services();
    // Once the window has shown: what the sound server keeps from a crashed run is cleared,
    // and the pictures decoded and the captions measured and drawn so far are kept for the
    // next start.
    void AfterFirstFrame();
    // Captions measured and drawn before, kept beside the decoded pictures; none without a
    // picture store folder.
    RenderedTextStore* Texts() { return texts_.get(); }
    DeviceMonitor& Monitor() { return *monitor_; }
    ChannelWatch& ChannelEvents() { return *channelEvents_; }
    // In the demo, a watch on the real devices for a chip to give way to; none in the other
    // worlds, or when udev's events cannot be had.
    std::unique_ptr<RealChipWatch> WatchRealChips(const AppConfig& config);
    ResumeWatch& Resume() { return *resume_; }

  private:
    PlatformAssembly(DeviceWorld world, std::unique_ptr<ProtocolTrace> trace,
                     const std::filesystem::path& pictureStore);
    void UseSoundServer(DeviceWorld world);

    // The real devices: the program's own, or in the demo only those the watch looks at.
    std::unique_ptr<LinuxDevices> real_;
    std::unique_ptr<sim::DemoDevices> memory_;
    sim::SimDeviceMonitor quiet_;        // stands in when the real monitor cannot be set up
    sim::SimChannelWatch quietChannel_;  // the same for the extension's watch, and the demo's
    HidBus* hid_ = nullptr;
    DeviceTree* tree_ = nullptr;
    DeviceMonitor* monitor_ = nullptr;
    ChannelTransport* channel_ = nullptr;
    ChannelWatch* channelEvents_ = &quietChannel_;
    Sleeper* sleeper_ = nullptr;
    std::unique_ptr<ProtocolTrace> trace_;
    std::unique_ptr<TracingHidBus> tracedHid_;
    std::unique_ptr<TracingChannelTransport> tracedChannel_;
    SystemDesCipher cipher_;
    QtPictureLoader pictures_;
    std::unique_ptr<RenderedTextStore> texts_;
    QtTextMeasurer text_;
    std::unique_ptr<TonePlayer> tone_;
    std::unique_ptr<ResumeWatch> resume_;
    std::unique_ptr<PulseMicrophone> soundServer_;
    std::unique_ptr<DemoMicrophone> demoMic_;
    sim::SimMicrophone virtualMic_;
    MicEndpoint* mic_ = &virtualMic_;
    CaptureSource* capture_ = &virtualMic_;
    ListenSwitch* listen_ = &virtualMic_;
};

}  // namespace vocatra
