#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace vocatra {

// One running Vocatra per user and title. The first start holds a lock file and listens on a
// local socket in the user's private runtime folder; a later start finds the lock held and
// asks the running one, through the socket, to come forward or to close.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    enum class Request { Activate, Quit };

    explicit SingleInstance(const QString& title, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first instance; it then serves the others' requests.
    bool BecomePrimary();
    // Sends a request to the running instance; true when it acknowledged it.
    bool Send(Request request);

    // The private folder of the lock and the socket; empty when it cannot be made safely.
    static QString RuntimeFolder();

  signals:
    void activateRequested();
    void quitRequested();

  private:
    void Serve();

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace vocatra
