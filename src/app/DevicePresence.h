#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/DeviceSearch.h"
#include "device/DeviceState.h"
#include "device/DriverChannel.h"
#include "device/HidTransport.h"
#include "platform/ChannelWatch.h"
#include "platform/DesCipher.h"
#include "platform/DeviceMonitor.h"
#include "platform/DeviceTree.h"
#include "platform/HidBus.h"
#include "platform/Sleeper.h"
#include "profiles/SoundSettings.h"

namespace vocatra {

// What device presence asks of the rest of the main window.
class DevicePresenceHost {
  public:
    virtual ~DevicePresenceHost() = default;

    // Shows the state on the device label and redraws the page (except during start-up).
    virtual void ShowDeviceState(DeviceState state) = 0;
    // Puts the LED line back as the user left it.
    virtual void RestoreLedLine() = 0;
    // Reads the microphone state from the chip's recording endpoint; true when it was read.
    virtual bool ReadMicStateOfChip(std::uint16_t vendorId, std::uint16_t productId) = 0;
    // Closes the level meter's capture and ends the watch of the microphone, where they run.
    virtual void CloseLevelMeterCapture() = 0;
    // Tells the user, in a box, that the chip is there but may not be opened, and what to do.
    virtual void ShowAccessRefused(std::u16string_view message) = 0;
    // Sends the current settings to the chip again: an arriving chip has forgotten them.
    virtual void ReapplySettings() = 0;
    // Sends the driver extension's part of the settings again: a new extension knows nothing.
    virtual void ResendDriverSettings() = 0;
    // A plugged-in chip has had its arrival sequence and is active (its driver extension may
    // have come after it).
    virtual void ChipArrived() = 0;
};

struct DeviceServices {
    HidBus& Hid;
    DeviceTree& Tree;
    DriverChannel& Driver;
    DesCipher& Cipher;
    Sleeper& Sleep;
};

// Finds the served chip, keeps its state (active, present without driver, absent) and follows
// device arrivals and removals.
class DevicePresence {
  public:
    DevicePresence(DeviceServices services, DevicePresenceHost& host, SoundSettings& settings,
                   std::filesystem::path configFile, const DesKey& listKey)
        : services_(services),
          host_(host),
          settings_(settings),
          configFile_(std::move(configFile)),
          listKey_(listKey) {}

    // Start-up search over the list loaded just before; holds the chip's handle when it opens.
    void DetectDevice(const SupportedDevices& devices);

    void OnDeviceChange(const DeviceEvent& event);
    void OnDeviceArrival(const DeviceEvent& event);
    void OnDeviceRemoval(const DeviceEvent& event);
    // Runs OnDeviceChange for every event the monitor has pending.
    void HandlePendingEvents(DeviceMonitor& monitor);
    // The driver extension came, went or started afresh: the chip is unlocked, locked, or
    // given the user's choices again.
    void OnChannelEvents(const std::vector<ChannelEvent>& events);

    std::uint16_t DeviceVendorId = 0;
    std::uint16_t DeviceProductId = 0;
    ChipHandle DeviceHandle;
    bool DeviceActive = false;
    bool MicStateKnown = false;
    DeviceState State = DeviceState::Absent;

  private:
    void Show(DeviceState state);
    void TakeIds(const DeviceSearchResult& result);
    // The chip found did not open: when its node refuses this user, a diagnostic line every
    // time and a box the first time. The state it is shown in.
    DeviceState SayWhenRefused();
    // The chip and its extension are there: unlocked, and told everything again.
    void Activate();

    DeviceServices services_;
    DevicePresenceHost& host_;
    SoundSettings& settings_;
    std::filesystem::path configFile_;
    DesKey listKey_;
    bool refusalShown_ = false;
    // A chip plugged in without its driver extension: its arrival ends when the extension comes.
    bool arrivalPending_ = false;
};

}  // namespace vocatra
