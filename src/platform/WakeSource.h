#pragma once

#include <cstdint>

namespace vocatra {

enum class WakeKind {
    None,        // nothing to wait on: what there is comes as soon as it exists
    Descriptor,  // a file descriptor that becomes readable
    Event,       // a waitable handle that becomes signalled
    Message,     // a message posted to the program's window
};

// What wakes the main loop when a seam has something pending, in the form the system's loop
// waits on. The handle is kept as a number so that no system header is needed here.
class WakeSource {
  public:
    constexpr WakeSource() = default;

    // A negative descriptor (one that could not be made) gives none.
    static constexpr WakeSource FromDescriptor(int descriptor) {
        return descriptor < 0
                   ? WakeSource{}
                   : WakeSource{WakeKind::Descriptor, static_cast<std::uintptr_t>(descriptor)};
    }
    // A null handle gives none.
    static constexpr WakeSource FromEvent(std::uintptr_t handle) {
        return handle == 0 ? WakeSource{} : WakeSource{WakeKind::Event, handle};
    }
    static constexpr WakeSource FromMessage(std::uint32_t message) {
        return WakeSource{WakeKind::Message, message};
    }

    constexpr WakeKind Kind() const { return kind_; }
    // Each -1 or 0 unless the source is of its kind.
    constexpr int Descriptor() const {
        return kind_ == WakeKind::Descriptor ? static_cast<int>(value_) : -1;
    }
    constexpr std::uintptr_t EventHandle() const { return kind_ == WakeKind::Event ? value_ : 0; }
    constexpr std::uint32_t MessageNumber() const {
        return kind_ == WakeKind::Message ? static_cast<std::uint32_t>(value_) : 0;
    }

    // The same source whoever hands it over: one wait serves both.
    friend constexpr bool operator==(const WakeSource&, const WakeSource&) = default;

  private:
    constexpr WakeSource(WakeKind kind, std::uintptr_t value) : kind_(kind), value_(value) {}

    WakeKind kind_ = WakeKind::None;
    std::uintptr_t value_ = 0;
};

}  // namespace vocatra
