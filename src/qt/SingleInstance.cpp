#include "qt/SingleInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vocatra {
namespace {

constexpr int kTimeoutMs = 3000;

QString FileNameFor(QString title) {
    title.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return title.isEmpty() || title.startsWith(QLatin1Char('.')) ? QStringLiteral("vocatra") + title
                                                                 : title;
}

QByteArray Word(SingleInstance::Request request) {
    return request == SingleInstance::Request::Quit ? "quit\n" : "activate\n";
}

}  // namespace

SingleInstance::SingleInstance(const QString& title, QObject* parent) : QObject(parent) {
    const QString folder = RuntimeFolder();
    if (!folder.isEmpty()) {
        lockPath_ = folder + QLatin1Char('/') + FileNameFor(title) + QStringLiteral(".lock");
        socketPath_ = folder + QLatin1Char('/') + FileNameFor(title) + QStringLiteral(".socket");
    }
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Serve);
}

SingleInstance::~SingleInstance() {
    server_.close();
}

QString SingleInstance::RuntimeFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) {
        return {};
    }
    const QString folder = base + QStringLiteral("/vocatra");
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700);
    // Only a folder of our own that nobody else may enter is trusted with the socket.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        return {};
    }
    return folder;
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
    QLocalServer::removeServer(socketPath_);  // left by a run that crashed
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(socketPath_);
    return true;
}

bool SingleInstance::Send(Request request) {
    if (socketPath_.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kTimeoutMs)) {
        return false;
    }
    socket.write(Word(request));
    if (!socket.waitForBytesWritten(kTimeoutMs) || !socket.waitForReadyRead(kTimeoutMs)) {
        return false;
    }
    return socket.readLine().trimmed() == "ok";
}

void SingleInstance::Serve() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > 64) {
                    socket->abort();  // not one of ours
                }
                return;
            }
            const QByteArray word = socket->readLine();
            const bool quit = word == Word(Request::Quit);
            if (!quit && word != Word(Request::Activate)) {
                socket->abort();
                return;
            }
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            if (quit) {
                emit quitRequested();
            } else {
                emit activateRequested();
            }
        });
    }
}

}  // namespace vocatra
