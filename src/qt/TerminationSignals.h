#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace vocatra {

// Turns SIGTERM, SIGINT and SIGHUP (the session ending) into a Qt signal on the event loop, so
// the program closes through its normal shutdown and keeps the user's last settings.
class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // While on, a request ends the program at once, as if it had no handler: during the
    // start-up the shutdown has nothing to keep yet, and an error box or a slow device would
    // hold the request back until the start-up is over.
    void EndAtOnce(bool atOnce);

  signals:
    void terminationRequested();

  private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vocatra
