#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <functional>
#include <vector>

#include "app/RemoteControl.h"

namespace vocatra {

// The running panel on the session bus: org.vocatra.Vocatra1 at /org/vocatra/Vocatra1. A thin
// translation between bus messages and RemoteControl; the changes of every property, however
// they came, are signalled after each refresh of the window.
class SessionBusInterface final : public QDBusVirtualObject {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> Show;
        std::function<void()> Quit;
    };

    SessionBusInterface(QDBusConnection bus, RemoteControl& remote, Actions actions);
    ~SessionBusInterface() override;

    // Takes the name and the path; false (said only with --verbose) without a bus or when
    // another program holds the name: the window runs as before.
    bool Publish();
    // The window was refreshed: the properties that changed since are signalled.
    void SignalChanges();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  private:
    QDBusMessage Answer(const QDBusMessage& message);
    QDBusMessage Properties(const QDBusMessage& message);
    QDBusMessage Method(const QDBusMessage& message);

    QDBusConnection bus_;
    RemoteControl& remote_;
    Actions actions_;
    std::vector<RemoteEntry> signalled_;
    bool published_ = false;
};

}  // namespace vocatra
