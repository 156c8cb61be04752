#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "common/Text.h"

namespace vocatra {

// Where a value was read, so that the user can find and mend it:
// "key "Brightness" of section [LED] in '/path/x.ini'".
inline std::u16string KeyPlace(std::u16string_view section, std::u16string_view key,
                               const std::filesystem::path& file) {
    return u"key \"" + std::u16string(key) + u"\" of section [" + std::u16string(section) +
           u"] in '" + FromPath(file) + u"'";
}

// A value's error with the place it was read from:
// "'on' is not a valid integer value (key "Brightness" of section [LED] in '/path/x.ini')".
inline Error KeyError(const Error& error, std::u16string_view section, std::u16string_view key,
                      const std::filesystem::path& file) {
    return Error{error.message + u" (" + KeyPlace(section, key, file) + u")"};
}

}  // namespace vocatra
