/*
 * Serves HID interfaces from a list of path and chip entries: Open finds the first entry with the
 * path and wraps its VirtualChip in a handle that forwards reports to it, while ListInterfaces and
 * RefusedInterfaces filter the same list. A chip that has vanished drops out of listing, opening
 * and the refused list. Every handle shares the bus's counter, raising it when made and lowering
 * it when destroyed.
 */
#include "platform/sim/SimHidBus.h"

#include <algorithm>

namespace vocatra::sim {
namespace {

class SimHidHandle final : public HidHandle {
  public:
    SimHidHandle(VirtualChip& chip, std::shared_ptr<int> counter)
        : chip_(chip), counter_(std::move(counter)) {
        // The counter is shared, so a handle destroyed after the bus still lowers a live count.
        ++*counter_;
    }
    ~SimHidHandle() override { --*counter_; }

    std::optional<HidAttributes> Attributes() override {
        // Counted before the vanished check, so a query to a gone chip still shows.
        ++chip_.IdQueries;
        if (chip_.Gone()) {
            return std::nullopt;
        }
        return HidAttributes{chip_.VendorId, chip_.ProductId};
    }
    // 0 stands for a length that cannot be had, when the chip is gone or its descriptor
    // unreadable.
    std::size_t OutputReportLength() override { return Readable() ? chip_.OutputLength : 0; }
    std::size_t InputReportLength() override { return Readable() ? chip_.InputLength : 0; }
    bool SetOutputReport(std::span<const std::uint8_t> report) override {
        return chip_.ReceiveOutputReport(report);
    }
    bool GetInputReport(std::span<std::uint8_t> report) override {
        return chip_.AnswerInputReport(report);
    }

  private:
    bool Readable() const { return !chip_.Gone() && !chip_.DescriptorUnreadable; }

    VirtualChip& chip_;
    std::shared_ptr<int> counter_;
};

}  // namespace

void SimHidBus::Add(std::string path, VirtualChip& chip, bool openable) {
    interfaces_.push_back({std::move(path), &chip, openable});
}

void SimHidBus::Remove(const std::string& path) {
    // Removes every entry with this path, not just the first.
    std::erase_if(interfaces_, [&path](const Interface& i) { return i.Path == path; });
}

void SimHidBus::Refuse(const std::string& path) {
    for (Interface& i : interfaces_) {
        if (i.Path == path) {
            i.Openable = false;
            // Refused also keeps it from opening; only refused entries are listed by
            // RefusedInterfaces.
            i.Refused = true;
        }
    }
}

std::optional<std::vector<HidInterface>> SimHidBus::ListInterfaces() {
    if (ListFails) {
        return std::nullopt;
    }
    std::vector<HidInterface> present;
    for (const auto& i : interfaces_) {
        if (!i.Chip->Gone()) {
            present.push_back({i.Path, IdsListed ? std::optional(HidAttributes{i.Chip->VendorId,
                                                                               i.Chip->ProductId})
                                                 : std::nullopt});
        }
    }
    return present;
}

std::unique_ptr<HidHandle> SimHidBus::Open(const std::string& path) {
    const auto found = std::find_if(interfaces_.begin(), interfaces_.end(),
                                    [&path](const Interface& i) { return i.Path == path; });
    // With duplicate paths only the first entry counts.
    if (found == interfaces_.end() || !found->Openable || found->Chip->Gone()) {
        return nullptr;
    }
    return std::make_unique<SimHidHandle>(*found->Chip, openHandles_);
}

std::vector<std::string> SimHidBus::RefusedInterfaces(std::uint16_t vendorId,
                                                      std::uint16_t productId) {
    std::vector<std::string> paths;
    for (const auto& i : interfaces_) {
        if (i.Refused && !i.Chip->Gone() && i.Chip->VendorId == vendorId &&
            i.Chip->ProductId == productId) {
            paths.push_back(i.Path);
        }
    }
    return paths;
}

}  // namespace vocatra::sim
