#pragma once

#include <QString>
#include <QtMessageHandler>

namespace vocatra {

inline constexpr char kNoDisplayMessage[] =
    "Vocatra needs a graphical session (no display found); use --screenshot to render pages "
    "without one";

// Whether the window has somewhere to show: a Qt platform that needs no display (offscreen,
// vnc, ...) or a display named by DISPLAY or WAYLAND_DISPLAY. `platform` is -platform's value
// when given (else QT_QPA_PLATFORM counts). Asked before Qt starts, as Qt aborts without one.
bool GraphicalSessionAvailable(const QString& platform);

// While it lives, Qt's fatal failure to reach a display that is named but does not answer ends
// the program with kNoDisplayMessage and exit code 1 instead of an abort.
class DisplayFailureGuard {
  public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

}  // namespace vocatra
