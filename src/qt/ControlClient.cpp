/*
 * Runs "vocatra ctl" as a client of the running panel over the session bus. RunControlClient
 * parses the words, then takes one of several paths. It can read all properties, or read, set or
 * toggle one, through the standard Properties interface on the panel's object. It can call a
 * method of the panel's own interface, or print PropertiesChanged signals until the panel's name
 * leaves the bus. Each path returns one of the kControl exit codes, with Refused turning a bus
 * error into a code.
 */
#include "qt/ControlClient.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/ControlCommand.h"
#include "common/Text.h"
#include "qt/RemoteVariant.h"

namespace vocatra {
namespace {

const QString kName = QStringLiteral("org.vocatra.Vocatra1");
const QString kPath = QStringLiteral("/org/vocatra/Vocatra1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr char kNoPanel[] =
    "No running Vocatra panel answers on the session bus. Start it with 'vocatra' (or "
    "'vocatra --demo' without a headset), then try again.\n";

// A refused request: the panel's reason, and the exit code its kind calls for.
int Refused(const QDBusMessage& reply) {
    // Only names under the panel's own and InvalidArgs count as the panel's answer; InvalidArgs is
    // the standard error a bad value is refused with.
    const QString name = reply.errorName();
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    if (!name.startsWith(kName) && name != invalid) {
        std::fputs(kNoPanel, stderr);  // nobody holds the name, or it does not answer
        return kControlNoPanel;
    }
    // From here the message came from the panel, so it is printed before the code is chosen. A
    // panel error that is neither NoDevice nor Failed still ends as kControlNoPanel.
    std::fprintf(stderr, "%s\n", reply.errorMessage().toStdString().c_str());
    if (name == kName + QStringLiteral(".Error.NoDevice")) {
        return kControlNoDevice;
    }
    // A value out of range, or a profile file that cannot be written or read.
    return name == invalid || name == kName + QStringLiteral(".Error.Failed") ? kControlBadArguments
                                                                              : kControlNoPanel;
}

// Calls the standard Properties interface at the panel's object path, and blocks until a reply or
// an error message arrives.
QDBusMessage Call(const QString& member, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kName, kPath, kProperties, member);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

// GetAll answers with one a{sv} argument, which arrives as a QDBusArgument and is demarshalled
// here into a map.
QVariantMap AllProperties(const QDBusMessage& reply) {
    return qdbus_cast<QVariantMap>(reply.arguments().value(0).value<QDBusArgument>());
}

// The entries of a property map, in the order of the properties.
std::vector<RemoteEntry> Entries(const QVariantMap& values) {
    // Walks the known properties rather than the map, so the output order is fixed. Keys the
    // client does not know, and values FromVariant cannot read, are dropped.
    std::vector<RemoteEntry> entries;
    for (const RemoteProperty& property : RemoteControl::Properties()) {
        const QString key =
            QString::fromUtf8(property.Name.data(), qsizetype(property.Name.size()));
        if (!values.contains(key)) {
            continue;
        }
        QVariant value = values.value(key);
        // Values may arrive wrapped in a QDBusVariant; unwrapping them first lets FromVariant see
        // the plain value.
        if (value.canConvert<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        }
        if (const auto read = FromVariant(value)) {
            entries.push_back({property.Name, *read});
        }
    }
    return entries;
}

}  // namespace

// Prints each change the panel signals until the panel goes.
class ChangePrinter : public QObject {
    Q_OBJECT
  public:
    explicit ChangePrinter(bool json) : json_(json) {}
  public slots:
    // The parameter types must match the SLOT signature Watch connects with, or the connection
    // fails and Watch reports no panel.
    void OnChanged(const QString&, const QVariantMap& changed, const QStringList&) {
        std::fputs(FormatEntries(Entries(changed), json_).c_str(), stdout);
        std::fflush(stdout);
    }

  private:
    bool json_;
};

namespace {

int Watch(bool json) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ChangePrinter printer(json);
    // Quits the event loop when the panel's name is unregistered, which is how Watch's loop ends.
    QDBusServiceWatcher gone(kName, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &printer,
                     [] { QCoreApplication::quit(); });
    // The signal is connected before checking that the name is registered, so no change sent after
    // the check is missed. Either step failing means no panel.
    if (!bus.connect(kName, kPath, kProperties, QStringLiteral("PropertiesChanged"), &printer,
                     SLOT(OnChanged(QString, QVariantMap, QStringList))) ||
        !bus.interface()->isServiceRegistered(kName).value()) {
        std::fputs(kNoPanel, stderr);
        return kControlNoPanel;
    }
    QCoreApplication::exec();
    return kControlDone;
}

int CallMethod(const ControlRequest& request) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kName, kPath, kName,
        QString::fromUtf8(request.Method.data(), qsizetype(request.Method.size())));
    // A file, when there is one, is sent as a single string argument; otherwise the call carries
    // no arguments.
    if (!request.File.empty()) {
        call << QString::fromStdString(request.File.string());
    }
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    return reply.type() == QDBusMessage::ReplyMessage ? kControlDone : Refused(reply);
}

}  // namespace

int RunControlClient(int argc, char* argv[], int first) {
    std::vector<std::string_view> words(argv + first, argv + argc);
    // Help is answered before parsing and before the bus is touched, so it works with no panel and
    // no session bus.
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
        std::fputs(ControlUsage().c_str(), stdout);
        return kControlDone;
    }
    const Result<ControlRequest> parsed = ParseControlArguments(words);
    if (!parsed) {
        std::fprintf(stderr, "vocatra ctl: %s\n%s", Utf16ToUtf8(parsed.error().message).c_str(),
                     ControlUsage().c_str());
        return kControlBadArguments;
    }
    const ControlRequest& request = *parsed;
    // Made only after a good parse; the bus connection and Watch's event loop need it.
    QCoreApplication application(argc, argv);
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fputs(kNoPanel, stderr);
        return kControlNoPanel;
    }
    switch (request.Action) {
        case ControlRequest::Verb::Watch:
            return Watch(request.Json);
        case ControlRequest::Verb::Call:
            return CallMethod(request);
        case ControlRequest::Verb::ShowAll: {
            const QDBusMessage reply = Call(QStringLiteral("GetAll"), {kName});
            if (reply.type() != QDBusMessage::ReplyMessage) {
                return Refused(reply);
            }
            std::fputs(FormatEntries(Entries(AllProperties(reply)), request.Json).c_str(), stdout);
            return kControlDone;
        }
        case ControlRequest::Verb::Get:
        case ControlRequest::Verb::Set:
        case ControlRequest::Verb::Toggle:
            break;
    }
    // Get, Set and Toggle dereference request.Property, so the parse must have named one for these
    // verbs.
    const QString name =
        QString::fromUtf8(request.Property->Name.data(), qsizetype(request.Property->Name.size()));
    RemoteValue value = request.Value;
    if (request.Action != ControlRequest::Verb::Set) {
        const QDBusMessage reply = Call(QStringLiteral("Get"), {kName, name});
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return Refused(reply);
        }
        const auto read = FromVariant(reply.arguments().value(0).value<QDBusVariant>().variant());
        if (!read) {
            std::fputs(kNoPanel, stderr);
            return kControlNoPanel;
        }
        value = *read;
        if (request.Action == ControlRequest::Verb::Get) {
            std::printf("%s\n", FormatValue(value, request.Json).c_str());
            return kControlDone;
        }
        // Toggle writes the negation of the value just read as a bool, so a read of true is set to
        // false.
        value = !std::get<bool>(value);
    }
    const QDBusMessage reply = Call(
        QStringLiteral("Set"), {kName, name, QVariant::fromValue(QDBusVariant(ToVariant(value)))});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return Refused(reply);
    }
    // The toggled value is printed only after Set succeeds, so the output never shows a value the
    // panel refused.
    if (request.Action == ControlRequest::Verb::Toggle) {
        std::printf("%s\n", FormatValue(value, request.Json).c_str());
    }
    return kControlDone;
}

}  // namespace vocatra

#include "ControlClient.moc"
