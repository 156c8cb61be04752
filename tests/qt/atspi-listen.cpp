// Listens on an accessibility bus as a screen reader does: registers for the objects' events,
// so that applications send them, and prints each as "PATH|EVENT|DETAIL|TEXT", then "ready"
// once registered.
//   atspi-listen ADDRESS
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <cstdio>

namespace {

// Writes each accessibility event it receives as one line on standard output, flushed at once so a
// reading process sees it without waiting for a buffer to fill.
class Printer final : public QObject {
    Q_OBJECT
  public slots:
    void Print(const QDBusMessage& message) {
        const QList<QVariant> items = message.arguments();
        // The fourth argument carries the event's value wrapped in a variant; events with fewer
        // arguments print an empty text field.
        const QString text =
            items.size() > 3 ? items[3].value<QDBusVariant>().variant().toString() : QString();
        std::printf("%s|%s|%s|%s\n", qPrintable(message.path()), qPrintable(message.member()),
                    qPrintable(items.value(0).toString()), qPrintable(text));
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // A wrong argument count exits with 2, and a failed registration exits with 1, so a caller can
    // tell the two apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ACCESSIBILITY_BUS_ADDRESS\n", argv[0]);
        return 2;
    }
    QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("a11y"));
    Printer printer;
    // Matching by interface and member only, with no sender or path, catches these three event
    // kinds from every application on the bus.
    for (const char* event : {"PropertyChange", "StateChanged", "TextChanged"}) {
        bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                    QLatin1String(event), &printer, SLOT(Print(QDBusMessage)));
    }
    QDBusMessage registration = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
    // The registry is told of interest in all Object events; the empty list and string fill the
    // call's remaining arguments.
    registration << QStringLiteral("Object:") << QStringList() << QString();
    const QDBusMessage reply = bus.call(registration);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "cannot register for events: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    // ready is printed only after the registry replied without an error, so a reader can wait for
    // it before making events happen.
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "atspi-listen.moc"
