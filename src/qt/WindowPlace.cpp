/*
 * Restores and saves the main window's top-left position through the profile folder. Placing
 * gathers each screen's available area with the primary screen first, hands any stored position
 * with the window's size to ChooseWindowPlace, and moves the window. Remembering writes the
 * current position. On Wayland platforms both ignore the stored position.
 */
#include "qt/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/WindowPlacement.h"

namespace vocatra {
namespace {

// The platform name is matched by prefix, so every Wayland variant counts.
bool WindowsHavePlaces() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

void PlaceMainWindow(QWidget& window, const std::filesystem::path& profileFolder) {
    std::vector<ScreenArea> areas;
    QList<QScreen*> screens = QGuiApplication::screens();
    // Removing and then prepending puts the primary screen at index 0 exactly once, with the
    // others after it in Qt's order.
    screens.removeOne(QGuiApplication::primaryScreen());
    screens.prepend(QGuiApplication::primaryScreen());
    for (const QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    const std::optional<WindowPlace> stored =
        WindowsHavePlaces() ? ReadWindowPlace(profileFolder) : std::nullopt;
    const WindowPlace place = ChooseWindowPlace(stored, window.width(), window.height(), areas);
    window.move(place.Left, place.Top);
}

std::optional<WriteFailure> RememberMainWindowPlace(const QWidget& window,
                                                    const std::filesystem::path& profileFolder) {
    if (!WindowsHavePlaces()) {
        return std::nullopt;
    }
    return WriteWindowPlace(profileFolder, {window.x(), window.y()});
}

}  // namespace vocatra
