#pragma once

#include <array>
#include <filesystem>
#include <string_view>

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

// The icons' places from the profile's speaker lines, in the order of the keys; a field that
// is not an integer is the error.
Result<std::array<SpeakerPosition, 8>> ReadSpeakerLines(const IniDocument& profile);

}  // namespace vocatra
