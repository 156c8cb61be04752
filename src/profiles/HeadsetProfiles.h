#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/FileBytes.h"
#include "common/Result.h"

namespace vocatra {

// A plugged-in chip as the user tells one headset from another.
struct HeadsetId {
    std::uint16_t VendorId = 0;
    std::uint16_t ProductId = 0;
    std::u16string Serial;  // empty when the chip has none
};

// The file's key of a headset: "VVVV:PPPP", and ":serial" when it has one, the serial's
// characters other than letters, digits, '.', '_' and '-' as %XX of their UTF-8 bytes (so that
// any serial makes one valid key). Keys match without regard to case, as all INI names do.
std::u16string HeadsetKey(const HeadsetId& headset);

// The profiles the user marked to be loaded when their headset is plugged in, one per headset,
// kept in an INI file of the per-user configuration ("HeadsetProfiles.ini", [Headsets]).
class HeadsetProfiles {
  public:
    explicit HeadsetProfiles(std::filesystem::path file) : file_(std::move(file)) {}

    // The profile marked for the headset; none when there is none. The error names this file
    // and why: it cannot be read, or the marked profile is not given as a full path.
    Result<std::optional<std::filesystem::path>> MarkedFor(const HeadsetId& headset) const;
    // `profile` must be a full path. The file is replaced as a whole, other headsets kept.
    std::optional<WriteFailure> Mark(const HeadsetId& headset,
                                     const std::filesystem::path& profile);
    std::optional<WriteFailure> Unmark(const HeadsetId& headset);

    const std::filesystem::path& File() const { return file_; }

  private:
    std::optional<WriteFailure> Store(const HeadsetId& headset, std::u16string_view text);

    std::filesystem::path file_;
};

inline constexpr std::u16string_view kHeadsetProfilesName = u"HeadsetProfiles.ini";

}  // namespace vocatra
