/*
 * Publishes a RemoteControl on the session bus as a virtual object. Publish claims the object path
 * and then the well-known name, releasing the path again if the name is taken. Each method call is
 * routed by interface to the properties, introspection or panel methods and answered. Afterwards
 * SignalChanges compares a fresh snapshot with the last one signalled and sends PropertiesChanged
 * for what differs. The destructor releases the path and the name only when publishing succeeded.
 */
#include "qt/SessionBusInterface.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include "common/Diagnostics.h"
#include "common/Text.h"
#include "qt/BusInterfaceXml.h"
#include "qt/RemoteVariant.h"

namespace vocatra {
namespace {

const QString kName = QStringLiteral("org.vocatra.Vocatra1");
const QString kPath = QStringLiteral("/org/vocatra/Vocatra1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");

// InvalidArgs, and any kind not listed, maps to the standard bus error name; the other two get
// names under the service's own prefix.
QString ErrorName(RemoteError::Kind kind) {
    switch (kind) {
        case RemoteError::Kind::NoDevice:
            return kName + QStringLiteral(".Error.NoDevice");
        case RemoteError::Kind::InvalidArgs:
            break;
        case RemoteError::Kind::Failed:
            return kName + QStringLiteral(".Error.Failed");
    }
    return kInvalidArgs;
}

QVariantMap AsMap(const std::vector<RemoteEntry>& entries) {
    QVariantMap map;
    for (const RemoteEntry& entry : entries) {
        // Names are read as UTF-8 bytes; when two entries share a name, the later value stays in
        // the map.
        map.insert(QString::fromUtf8(entry.Name.data(), qsizetype(entry.Name.size())),
                   ToVariant(entry.Value));
    }
    return map;
}

QString InterfaceXml() {
    return QString::fromUtf8(kBusInterfaceXml);
}

}  // namespace

SessionBusInterface::SessionBusInterface(QDBusConnection bus, RemoteControl& remote,
                                         Actions actions)
    : bus_(std::move(bus)), remote_(remote), actions_(std::move(actions)) {}

SessionBusInterface::~SessionBusInterface() {
    if (published_) {
        // The remote is told that no one is listening before the object leaves the bus.
        remote_.ListenedTo(false);
        bus_.unregisterObject(kPath);
        bus_.unregisterService(kName);
    }
}

bool SessionBusInterface::Publish() {
    QDBusConnection& bus = bus_;
    if (!bus.isConnected()) {
        Diagnostic(u"SessionBus: none");
        return false;
    }
    if (!bus.registerVirtualObject(kPath, this)) {
        Diagnostic(u"SessionBus: the path is taken");
        return false;
    }
    // The path is registered before the name, so on a name clash the path is released again and
    // nothing stays half-published.
    if (!bus.registerService(kName)) {
        bus.unregisterObject(kPath);
        Diagnostic(u"SessionBus: " + bus.lastError().message().toStdU16String());
        return false;
    }
    published_ = true;
    remote_.ListenedTo(true);
    // The snapshot taken at publishing is the baseline, so the first SignalChanges reports only
    // what changed afterwards, not every property.
    signalled_ = remote_.Snapshot();
    return true;
}

void SessionBusInterface::SignalChanges() {
    if (!published_) {
        return;
    }
    std::vector<RemoteEntry> now = remote_.Snapshot();
    // The baseline moves to the present even when nothing changed, so each change is signalled
    // only once.
    const std::vector<RemoteEntry> changed = ChangedEntries(signalled_, now);
    signalled_ = std::move(now);
    if (changed.empty()) {
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface name, a map of the changed values and an empty list
    // of invalidated names.
    signal << kName << AsMap(changed) << QStringList();
    bus_.send(signal);
}

QString SessionBusInterface::introspect(const QString&) const {
    // Qt wraps the interfaces in the node itself.
    const QString xml = InterfaceXml();
    const qsizetype from = xml.indexOf(QStringLiteral("<interface"));
    const qsizetype to = xml.lastIndexOf(QStringLiteral("</interface>"));
    // 12 is the length of the closing tag, so mid keeps everything from the first opening tag
    // through the last closing one; text without both gives an empty string.
    return from < 0 || to < from ? QString() : xml.mid(from, to - from + 12);
}

bool SessionBusInterface::handleMessage(const QDBusMessage& message,
                                        const QDBusConnection& connection) {
    // Signals, replies and calls to other paths are left to other handlers.
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != kPath) {
        return false;
    }
    QDBusMessage answer = Answer(message);
    connection.send(answer);
    // A change by the caller is signalled at once, not at the window's next refresh.
    SignalChanges();
    return true;
}

QDBusMessage SessionBusInterface::Answer(const QDBusMessage& message) {
    // Every member on the properties interface goes there; Properties itself refuses the members
    // it does not know.
    if (message.interface() == kProperties) {
        return Properties(message);
    }
    if (message.interface() == kIntrospectable &&
        message.member() == QStringLiteral("Introspect")) {
        return message.createReply(InterfaceXml());
    }
    // A call with no interface name is taken as a call on the panel's own interface.
    if (message.interface().isEmpty() || message.interface() == kName) {
        return Method(message);
    }
    return message.createErrorReply(kUnknownMethod,
                                    QStringLiteral("No interface ") + message.interface());
}

QDBusMessage SessionBusInterface::Properties(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    const QString member = message.member();
    // An empty interface argument is accepted as meaning this one; GetAll needs no further
    // argument.
    if (args.isEmpty() || (args[0].toString() != kName && !args[0].toString().isEmpty())) {
        return message.createErrorReply(kInvalidArgs, QStringLiteral("No such interface"));
    }
    if (member == QStringLiteral("GetAll")) {
        return message.createReply(AsMap(remote_.Snapshot()));
    }
    // The name is empty when the second argument is missing; Get and Set then fail their
    // argument-count checks.
    const std::string name = args.size() > 1 ? args[1].toString().toStdString() : std::string();
    if (member == QStringLiteral("Get") && args.size() == 2) {
        if (const std::optional<RemoteValue> value = remote_.Get(name)) {
            // Get's reply wraps the value in a bus variant, as the properties interface requires.
            return message.createReply(QVariant::fromValue(QDBusVariant(ToVariant(*value))));
        }
        return message.createErrorReply(kInvalidArgs,
                                        QStringLiteral("No property ") + args[1].toString());
    }
    if (member == QStringLiteral("Set") && args.size() == 3) {
        // The third argument is expected as a bus variant whose inner value must convert to a
        // RemoteValue, so a 64-bit number outside int32's range is refused before it reaches Set.
        const std::optional<RemoteValue> value =
            FromVariant(args[2].value<QDBusVariant>().variant());
        const RemoteStatus set =
            value ? remote_.Set(name, *value)
                  : RemoteStatus(RemoteError{RemoteError::Kind::InvalidArgs,
                                             u"This value's type fits no property."});
        // A RemoteStatus that tests true carries an error; an empty one means success.
        if (set) {
            return message.createErrorReply(ErrorName(set->Why),
                                            QString::fromStdU16String(set->Message));
        }
        return message.createReply();
    }
    return message.createErrorReply(kUnknownMethod, QStringLiteral("No method ") + member);
}

QDBusMessage SessionBusInterface::Method(const QDBusMessage& message) {
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    const auto reply = [&message](const RemoteStatus& status) {
        return status ? message.createErrorReply(ErrorName(status->Why),
                                                 QString::fromStdU16String(status->Message))
                      : message.createReply();
    };
    // The three profile methods each take exactly one string; every other method takes none.
    const bool onePath = args.size() == 1 && args[0].typeId() == QMetaType::QString;
    if (member == QStringLiteral("SaveProfile") && onePath) {
        return reply(remote_.SaveProfile(ToPath(args[0].toString().toStdU16String())));
    }
    if (member == QStringLiteral("LoadProfile") && onePath) {
        return reply(remote_.LoadProfile(ToPath(args[0].toString().toStdU16String())));
    }
    if (member == QStringLiteral("FollowProfile") && onePath) {
        return reply(remote_.FollowProfile(ToPath(args[0].toString().toStdU16String())));
    }
    // A profile method with wrong arguments, or any other member given arguments, is refused here;
    // SaveProfile called with no arguments ends as an unknown method.
    if (!args.isEmpty()) {
        return message.createErrorReply(kInvalidArgs, member + QStringLiteral(": bad arguments"));
    }
    if (member == QStringLiteral("UnfollowProfile")) {
        return reply(remote_.UnfollowProfile());
    }
    if (member == QStringLiteral("ResetEqualizer")) {
        return reply(remote_.ResetEqualizer());
    }
    if (member == QStringLiteral("ResetSpeakers")) {
        return reply(remote_.ResetSpeakers());
    }
    if (member == QStringLiteral("PressLed")) {
        return reply(remote_.PressLed());
    }
    if (member == QStringLiteral("Show") || member == QStringLiteral("Quit")) {
        // After the answer: the quit ends the loop that would send it.
        const auto& act = member == QStringLiteral("Show") ? actions_.Show : actions_.Quit;
        // The queued call runs from the event loop after this call returns and its reply has been
        // sent.
        QMetaObject::invokeMethod(this, act, Qt::QueuedConnection);
        return message.createReply();
    }
    return message.createErrorReply(kUnknownMethod, QStringLiteral("No method ") + member);
}

}  // namespace vocatra
