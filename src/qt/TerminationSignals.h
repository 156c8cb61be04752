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

  signals:
    void terminationRequested();

  private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vocatra
