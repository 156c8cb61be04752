#pragma once

#include <string_view>

#include "platform/PictureLoader.h"

namespace vocatra::test {

// Loads files that no picture loader may take (damaged headers, an empty file, words, a missing
// file) and expects from each an error that names the file and says why; `missingReason` is
// the system's words for a file that is not there.
void ExpectUnreadablePicturesRefused(PictureLoader& loader, std::u16string_view missingReason);

}  // namespace vocatra::test
