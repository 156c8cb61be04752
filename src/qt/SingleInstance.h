#pragma once

#include <QLockFile>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include "platform/linux/UniqueFd.h"

namespace vocatra {

// One running Vocatra per user and title. The first start holds a lock file and listens on a
// Unix socket in the user's private runtime folder; a later start finds the lock held and
// asks the running one, through the socket, to come forward or to close.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // Activate: a --demo start; Start: a start for the chip, which a running demo answers by
    // offering to give way to the chip when one is plugged in.
    enum class Request { Activate, Start, Quit };
    // What the running instance did.
    enum class Answer { Done, DemoOffersSwitch, DemoWithoutChip };

    explicit SingleInstance(const QString& title, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first instance; it then serves the others' requests.
    bool BecomePrimary();
    // Sends a request to the running instance; none when it did not answer.
    std::optional<Answer> Send(Request request);
    // How this (primary) instance answers a start for the chip; without it, as an activation.
    void AnswerStarts(std::function<Answer()> answer) { answerStart_ = std::move(answer); }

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
    std::function<Answer()> answerStart_;
};

}  // namespace vocatra
