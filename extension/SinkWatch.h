#pragma once

#include <pipewire/pipewire.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "BoundObject.h"
#include "app/DeviceSearch.h"

namespace vocatra::extension {

// A playback sink of the sound server.
struct SoundSink {
    std::string Name;         // node.name, what a stream targets
    std::string Description;  // what the desktop shows for the device
};

// Follows the sound server's devices and playback sinks and the USB IDs they carry, so that a
// chip's own sink can be found: the IDs are the sink's own "device.vendor.id" and
// "device.product.id", or its device's ("0xd5f2" or "d5f2", both hexadecimal).
// Lives and is called on the PipeWire loop's thread.
class SinkWatch {
  public:
    SinkWatch(pw_core* core, std::function<void()> changed);
    ~SinkWatch();
    SinkWatch(const SinkWatch&) = delete;
    SinkWatch& operator=(const SinkWatch&) = delete;

    // The chip's sink with the lowest ID; none while it has none.
    std::optional<SoundSink> SinkOf(VidPid chip) const;

  private:
    static void OnGlobal(void* data, std::uint32_t id, std::uint32_t permissions, const char* type,
                         std::uint32_t version, const spa_dict* props);
    static void OnGlobalRemove(void* data, std::uint32_t id);
    static std::optional<VidPid> ChipOf(const BoundObject& object);

    std::function<void()> changed_;
    pw_registry* registry_ = nullptr;
    spa_hook registryListener_{};
    std::map<std::uint32_t, std::unique_ptr<BoundObject>> objects_;
};

// "0xd5f2" or "D5F2" as a 16-bit number; none for anything else.
std::optional<std::uint16_t> ParseUsbId(const std::string& text);

}  // namespace vocatra::extension
