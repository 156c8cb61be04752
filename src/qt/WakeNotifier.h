#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/WakeSource.h"

namespace vocatra {

// Runs `onWake` in `context` each time `source` is signalled; null for none. Qt waits here on
// descriptors alone: another kind is a mistake of the caller, said in a diagnostic line, and
// gives null too.
std::unique_ptr<QSocketNotifier> WakeNotifier(const WakeSource& source, QObject& context,
                                              std::function<void()> onWake);

}  // namespace vocatra
