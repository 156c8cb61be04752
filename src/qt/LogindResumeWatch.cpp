#include "qt/LogindResumeWatch.h"

#include <QDBusConnection>
#include <utility>

namespace vocatra {

void LogindResumeWatch::Watch(std::function<void()> resumed) {
    resumed_ = std::move(resumed);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return;
    }
    // Only logind's own signal counts, not one sent under its interface by anyone else.
    bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                this, SLOT(PrepareForSleep(bool)));
}

void LogindResumeWatch::PrepareForSleep(bool sleeping) {
    if (!sleeping && resumed_) {
        resumed_();
    }
}

}  // namespace vocatra
