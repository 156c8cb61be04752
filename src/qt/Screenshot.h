#pragma once

#include <QString>
#include <cstdint>

#include "app/SkinnedWindow.h"

namespace vocatra {

// Shows a page of the window without putting it on a screen and writes its picture to a PNG
// file, replacing the file as a whole; a demo's window carries its badge.
Status SaveScreenshot(SkinnedWindow& skinned, const QString& title, std::int32_t page,
                      const QString& file, bool demo = false);

}  // namespace vocatra
