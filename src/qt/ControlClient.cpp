#include "qt/ControlClient.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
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
    const QString name = reply.errorName();
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    if (!name.startsWith(kName) && name != invalid) {
        std::fputs(kNoPanel, stderr);  // nobody holds the name, or it does not answer
        return kControlNoPanel;
    }
    std::fprintf(stderr, "%s\n", reply.errorMessage().toStdString().c_str());
    return name == invalid                                     ? kControlBadArguments
           : name == kName + QStringLiteral(".Error.NoDevice") ? kControlNoDevice
                                                               : kControlNoPanel;
}

QDBusMessage Call(const QString& member, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kName, kPath, kProperties, member);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

}  // namespace

int RunControlClient(int argc, char* argv[], int first) {
    std::vector<std::string_view> words(argv + first, argv + argc);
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
    QCoreApplication application(argc, argv);
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fputs(kNoPanel, stderr);
        return kControlNoPanel;
    }
    if (request.Action == ControlRequest::Verb::ShowAll) {
        const QDBusMessage reply = Call(QStringLiteral("GetAll"), {kName});
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return Refused(reply);
        }
        const QVariantMap all =
            qdbus_cast<QVariantMap>(reply.arguments().value(0).value<QDBusArgument>());
        std::vector<RemoteEntry> entries;
        for (const RemoteProperty& property : RemoteControl::Properties()) {
            const QVariant value =
                all.value(QString::fromUtf8(property.Name.data(), qsizetype(property.Name.size())));
            if (const auto read = FromVariant(value)) {
                entries.push_back({property.Name, *read});
            }
        }
        std::fputs(FormatEntries(entries, request.Json).c_str(), stdout);
        return kControlDone;
    }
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
        value = !std::get<bool>(value);
    }
    const QDBusMessage reply = Call(
        QStringLiteral("Set"), {kName, name, QVariant::fromValue(QDBusVariant(ToVariant(value)))});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return Refused(reply);
    }
    if (request.Action == ControlRequest::Verb::Toggle) {
        std::printf("%s\n", FormatValue(value, request.Json).c_str());
    }
    return kControlDone;
}

}  // namespace vocatra
