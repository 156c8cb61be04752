#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "platform/DeviceTree.h"
#include "profiles/HeadsetProfiles.h"

namespace vocatra {

// Loads the profile the user marked for a headset when that headset is plugged in.
class FollowedProfile {
  public:
    struct Parts {
        DeviceTree& Tree;
        HeadsetProfiles& Marks;
        std::function<Status(const std::filesystem::path&)> Apply;
        // Tells the user, naming the file and the reason, why a marked profile was not loaded.
        std::function<void(std::u16string_view)> Say;
    };

    explicit FollowedProfile(Parts parts) : p_(std::move(parts)) {}

    HeadsetId Identify(std::uint16_t vendorId, std::uint16_t productId) const;
    // Marks the profile (made a full path) for the headset, or takes its mark away.
    std::optional<WriteFailure> Follow(std::uint16_t vendorId, std::uint16_t productId,
                                       const std::filesystem::path& profile);
    std::optional<WriteFailure> Unfollow(std::uint16_t vendorId, std::uint16_t productId);
    // After the arrival's own sequence. A profile that cannot be used leaves the settings as
    // they are and is said once, not at every plug.
    void OnArrival(std::uint16_t vendorId, std::uint16_t productId);

  private:
    void SayOnce(std::u16string text);

    Parts p_;
    std::set<std::u16string> said_;
};

}  // namespace vocatra
