#pragma once

#include <QLockFile>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <list>
#include <memory>

#include "platform/linux/UniqueFd.h"

namespace vocatra {

// One running Vocatra per user and title. The first start holds a lock file and listens on a
// Unix socket in the user's private runtime folder; a later start finds the lock held and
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
    struct Client {
        UniqueFd Socket;
        QByteArray Received;
        std::unique_ptr<QSocketNotifier> Readable;
        std::unique_ptr<QTimer> Deadline;
    };

    void Accept();
    void Read(Client& client);
    void Drop(Client& client);

    QString lockPath_;
    QByteArray socketPath_;
    std::unique_ptr<QLockFile> lock_;
    UniqueFd listener_;
    std::unique_ptr<QSocketNotifier> incoming_;
    std::list<Client> clients_;
};

}  // namespace vocatra
