#pragma once

#include <string_view>

namespace vocatra {

// The configuration file: the program's own in the program folder, and the per-user one that
// holds the language and skin choice.
inline constexpr std::u16string_view kConfigFileName = u"AudioConfig.cfg";

}  // namespace vocatra
