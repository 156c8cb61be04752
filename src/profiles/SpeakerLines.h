#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/IniDocument.h"
#include "common/Result.h"
#include "profiles/SoundSettings.h"

namespace vocatra {

// The profile file of the user's profile folder that holds the defaults.
inline constexpr std::u16string_view kDefaultProfileName = u"DefaultProfile.ini";

// The speaker lines of a profile's [Virtual7ch1] section, "left,top" of each speaker icon, in
// the icons' order L, R, C, SUB, LS, RS, LB, RB.
inline constexpr std::u16string_view kSpeakerSection = u"Virtual7ch1";
inline constexpr std::array<std::u16string_view, 8> kSpeakerLineKeys = {u"L",  u"R",  u"C",  u"SUB",
                                                                        u"LS", u"RS", u"LB", u"RB"};

struct SpeakerLines {
    std::vector<SpeakerPosition> Places;  // in the order of the keys, up to the first bad line
    Status Outcome = Ok();                // the bad line's error, naming its key and the file
};

// The icons' places from the profile's speaker lines; a field that is not an integer ends the
// reading there, the lines before it kept.
SpeakerLines ReadSpeakerLines(const IniDocument& profile, const std::filesystem::path& file);

}  // namespace vocatra
