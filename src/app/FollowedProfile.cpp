/*
 * Ties a profile file to a headset identified by vendor ID, product ID and the serial number
 * DeviceTree reports, and stores that mark through HeadsetProfiles. When the headset arrives, the
 * marked file is loaded through the Apply callback. Problems found on arrival go to Say, and each
 * distinct text is said only once for the life of the object.
 */
#include "app/FollowedProfile.h"

#include "common/Text.h"

namespace vocatra {

HeadsetId FollowedProfile::Identify(std::uint16_t vendorId, std::uint16_t productId) const {
    return {vendorId, productId, p_.Tree.SerialNumber(vendorId, productId)};
}

std::optional<WriteFailure> FollowedProfile::Follow(std::uint16_t vendorId, std::uint16_t productId,
                                                    const std::filesystem::path& profile) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(profile, error);
    // If the full path cannot be had, the path is marked as given.
    return p_.Marks.Mark(Identify(vendorId, productId), error ? profile : full);
}

std::optional<WriteFailure> FollowedProfile::Unfollow(std::uint16_t vendorId,
                                                      std::uint16_t productId) {
    return p_.Marks.Unmark(Identify(vendorId, productId));
}

void FollowedProfile::OnArrival(std::uint16_t vendorId, std::uint16_t productId) {
    const auto marked = p_.Marks.MarkedFor(Identify(vendorId, productId));
    // An error reading the marks is said. An empty result means nothing is marked and stays quiet.
    if (!marked) {
        SayOnce(marked.error().message);
        return;
    }
    if (!*marked) {
        return;
    }
    const std::filesystem::path& file = **marked;
    std::error_code error;
    // The message tells a path that exists but is not a regular file apart from one that is
    // missing.
    if (!std::filesystem::is_regular_file(file, error)) {
        SayOnce(u"'" + FromPath(file) + u"': " +
                (std::filesystem::exists(file, error) ? u"it is not a file" : u"it is not there"));
        return;
    }
    if (Status applied = p_.Apply(file); !applied) {
        SayOnce(applied.error().message);
    }
}

void FollowedProfile::SayOnce(std::u16string text) {
    // said_ is never cleared, so the same text stays silent on every later plug.
    if (said_.insert(text).second) {
        p_.Say(text);
    }
}

}  // namespace vocatra
