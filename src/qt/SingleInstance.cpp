#include "qt/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "common/Diagnostics.h"
#include "platform/linux/ChannelSecurity.h"
#include "platform/linux/UnixSocketAddress.h"

namespace vocatra {
namespace {

constexpr int kTimeoutSeconds = 3;
// Peers served at once; more wait in the socket's queue until one is done.
constexpr std::size_t kMostClients = 16;
constexpr qsizetype kLongestRequest = 64;

// A plain loop rather than a regular expression: the pattern engine and its compiler would be
// loaded and run at every start for this one name.
QString FileNameFor(const QString& given) {
    QString title;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const char16_t u = given[i].unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                          (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-';
        title.append(kept ? QChar(u) : QLatin1Char('_'));
        // A character beyond the first plane is one character, written as two units.
        if (given[i].isHighSurrogate() && i + 1 < given.size() && given[i + 1].isLowSurrogate()) {
            ++i;
        }
    }
    return title.isEmpty() || title.startsWith(QLatin1Char('.')) ? QStringLiteral("vocatra") + title
                                                                 : title;
}

using Request = SingleInstance::Request;
using Answer = SingleInstance::Answer;

constexpr std::pair<Request, const char*> kRequestWords[] = {
    {Request::Activate, "activate\n"}, {Request::Start, "start\n"}, {Request::Quit, "quit\n"}};
constexpr std::pair<Answer, const char*> kAnswerWords[] = {
    {Answer::Done, "ok\n"},
    {Answer::DemoOffersSwitch, "demo chip\n"},
    {Answer::DemoWithoutChip, "demo\n"}};

template <typename Key, std::size_t N>
QByteArray WordOf(const std::pair<Key, const char*> (&words)[N], Key key) {
    for (const auto& [k, word] : words) {
        if (k == key) {
            return word;
        }
    }
    return {};
}

template <typename Key, std::size_t N>
std::optional<Key> KeyOf(const std::pair<Key, const char*> (&words)[N], const QByteArray& word) {
    for (const auto& [k, w] : words) {
        if (word == w) {
            return k;
        }
    }
    return std::nullopt;
}

std::optional<sockaddr_un> AddressOf(const QByteArray& path) {
    return UnixSocketAddress(std::filesystem::path(path.toStdString()));
}

bool SameUser(int socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& title, QObject* parent) : QObject(parent) {
    const QString folder = RuntimeFolder();
    if (!folder.isEmpty()) {
        lockPath_ = folder + QLatin1Char('/') + FileNameFor(title) + QStringLiteral(".lock");
        socketPath_ = QFile::encodeName(folder + QLatin1Char('/') + FileNameFor(title) +
                                        QStringLiteral(".socket"));
    }
}

SingleInstance::~SingleInstance() {
    if (listener_) {
        ::unlink(socketPath_.constData());
    }
}

QString SingleInstance::RuntimeFolder() {
    // Only a folder of our own that nobody else may enter is trusted with the socket. When the
    // runtime folder's cannot be used, one of the user's own in the temporary folder serves,
    // as Qt does for its runtime folder, so that single instance and --quit still work.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString fallback =
        QDir::tempPath() + QStringLiteral("/vocatra-") + QString::number(::getuid());
    for (const QString& folder :
         {base.isEmpty() ? QString() : base + QStringLiteral("/vocatra"), fallback}) {
        if (folder.isEmpty()) {
            continue;
        }
        const Status prepared = PreparePrivateFolder(QFile::encodeName(folder).toStdString());
        if (prepared) {
            return folder;
        }
        Diagnostic(prepared.error().message);
    }
    return {};
}

bool SingleInstance::BecomePrimary() {
    if (lockPath_.isEmpty()) {
        return true;  // nowhere safe to coordinate: run rather than refuse to start
    }
    lock_ = std::make_unique<QLockFile>(lockPath_);
    lock_->setStaleLockTime(0);  // held for the whole run; only a dead owner frees it
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    const auto address = AddressOf(socketPath_);
    if (!address) {
        return true;
    }
    ::unlink(socketPath_.constData());  // left by a run that crashed
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) !=
            0 ||
        ::listen(listener.get(), 8) != 0) {
        return true;  // the others cannot reach us, but we run
    }
    ::chmod(socketPath_.constData(), 0600);
    listener_ = std::move(listener);
    incoming_ = std::make_unique<QSocketNotifier>(listener_.get(), QSocketNotifier::Read);
    connect(incoming_.get(), &QSocketNotifier::activated, this, &SingleInstance::Accept);
    return true;
}

std::optional<Answer> SingleInstance::Send(Request request) {
    const auto address = AddressOf(socketPath_);
    if (!address) {
        return std::nullopt;
    }
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const timeval timeout{kTimeoutSeconds, 0};
    if (!socket ||
        ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0 ||
        ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0 ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) !=
            0) {
        return std::nullopt;
    }
    const QByteArray word = WordOf(kRequestWords, request);
    if (::send(socket.get(), word.constData(), std::size_t(word.size()), MSG_NOSIGNAL) !=
        word.size()) {
        return std::nullopt;
    }
    QByteArray answer;
    char buffer[8];
    while (!answer.contains('\n') && answer.size() < kLongestRequest) {
        const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        answer.append(buffer, got);
    }
    return KeyOf(kAnswerWords, answer);
}

void SingleInstance::Accept() {
    while (clients_.size() < kMostClients) {
        UniqueFd socket(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!socket && errno == EINTR) {
            continue;
        }
        if (!socket) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors or the like: rest a moment instead of spinning on it.
                incoming_->setEnabled(false);
                QTimer::singleShot(100, this, [this] { incoming_->setEnabled(true); });
            }
            return;
        }
        if (!SameUser(socket.get())) {
            continue;  // not one of ours: closed at once
        }
        Client& client = clients_.emplace_back();
        client.Socket = std::move(socket);
        client.Readable =
            std::make_unique<QSocketNotifier>(client.Socket.get(), QSocketNotifier::Read);
        connect(client.Readable.get(), &QSocketNotifier::activated, this,
                [this, &client] { Read(client); });
        // A peer that never finishes its request does not hold its place.
        client.Deadline = std::make_unique<QTimer>();
        client.Deadline->setSingleShot(true);
        connect(client.Deadline.get(), &QTimer::timeout, this, [this, &client] { Drop(client); });
        client.Deadline->start(kTimeoutSeconds * 1000);
    }
    // Full: the listener rests until a peer is done, rather than waking for each waiting one.
    incoming_->setEnabled(false);
}

void SingleInstance::Read(Client& client) {
    char buffer[kLongestRequest];
    const ssize_t got = ::recv(client.Socket.get(), buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;  // nothing there after all
    }
    if (got > 0) {
        client.Received.append(buffer, got);
    }
    const bool complete = client.Received.contains('\n');
    if (!complete && got > 0 && client.Received.size() <= kLongestRequest) {
        return;  // more to come
    }
    const std::optional<Request> request = KeyOf(kRequestWords, client.Received);
    // A demo answers a start for the chip itself; otherwise the start brings this one forward.
    const bool answeredHere = request == Request::Start && answerStart_;
    const Answer answer = answeredHere ? answerStart_() : Answer::Done;
    if (request) {
        const QByteArray word = WordOf(kAnswerWords, answer);
        [[maybe_unused]] const auto sent =
            ::send(client.Socket.get(), word.constData(), std::size_t(word.size()), MSG_NOSIGNAL);
    }
    Drop(client);
    if (request == Request::Quit) {
        emit quitRequested();
    } else if (request && !answeredHere) {
        emit activateRequested();
    }
}

void SingleInstance::Drop(Client& client) {
    // The notifier or the timer may be the sender of the signal being handled: they go when
    // that is done.
    client.Readable->setEnabled(false);
    client.Readable.release()->deleteLater();
    client.Deadline->stop();
    client.Deadline.release()->deleteLater();
    clients_.remove_if([&client](const Client& c) { return &c == &client; });
    incoming_->setEnabled(true);
}

}  // namespace vocatra
