#pragma once

#include <QWidget>
#include <filesystem>
#include <optional>

#include "common/FileBytes.h"

namespace vocatra {

// Puts the window where it stood at the last exit, kept on a screen that shows it, or centred
// on the primary screen the first time.
void PlaceMainWindow(QWidget& window, const std::filesystem::path& profileFolder);

// Remembers where the window stands for the next start. Not on Wayland, where a window
// neither knows nor chooses its place.
std::optional<WriteFailure> RememberMainWindowPlace(const QWidget& window,
                                                    const std::filesystem::path& profileFolder);

}  // namespace vocatra
