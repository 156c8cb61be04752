#pragma once

#include <QString>
#include <cstdint>

#include "app/SkinnedWindow.h"

namespace vocatra {

// Renders the window as it stands without putting it on a screen and writes its picture to a
// PNG file, replacing the file as a whole; a demo's window carries its badge.
Status SaveScreenshot(SkinnedWindow& skinned, const QString& title, const QString& file,
                      bool demo = false);

}  // namespace vocatra
