#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/HidBus.h"
#include "platform/sim/VirtualChip.h"

namespace vocatra::sim {

// HID interfaces in memory, each served by a VirtualChip the test owns.
class SimHidBus final : public HidBus {
  public:
    // Appends an interface in enumeration order; `openable` false stands for one held
    // exclusively by the system or lacking rights.
    void Add(std::string path, VirtualChip& chip, bool openable = true);
    void Remove(const std::string& path);
    // The user lacks the rights to open the interface at `path`.
    void Refuse(const std::string& path);

    std::optional<std::vector<HidInterface>> ListInterfaces() override;
    std::unique_ptr<HidHandle> Open(const std::string& path) override;
    std::vector<std::string> RefusedInterfaces(std::uint16_t vendorId,
                                               std::uint16_t productId) override;

    // Handles open right now; a test ends with 0 when nothing leaked.
    int OpenHandles() const { return *openHandles_; }

    bool ListFails = false;
    // Whether the listing tells each interface's IDs, as udev does for real devices.
    bool IdsListed = true;

  private:
    struct Interface {
        std::string Path;
        VirtualChip* Chip = nullptr;
        bool Openable = true;
        bool Refused = false;
    };
    std::vector<Interface> interfaces_;
    std::shared_ptr<int> openHandles_ = std::make_shared<int>(0);
};

}  // namespace vocatra::sim
