#include "platform/LocalSocketInstance.h"

#include "common/QtMessages.h"
#include "platform/AppFolders.h"
#include "platform/UserId.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace lumo {

namespace {
constexpr int kTimeoutMs = 3000;
}

TLocalSocketInstance::TLocalSocketInstance(const QString& key, const QString& folder, QObject* parent)
    : TInstanceChannel(parent) {
    QString dir = folder.isEmpty() ? RuntimeFolder() : folder;
    if (dir.isEmpty())
        dir = QDir::tempPath() + u'/';
    QDir().mkpath(dir);
    const QString base = dir + key + u'-' + CurrentUserId();
    FServerName = base + QStringLiteral(".sock");
    FLock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Only a lock of a process that is gone counts as stale, never one that is merely old.
    FLock->setStaleLockTime(0);
}

TLocalSocketInstance::~TLocalSocketInstance() {
    if (FServer)
        FServer->close();
    if (FLock && FLock->isLocked())
        FLock->unlock();
}

bool TLocalSocketInstance::TryBecomeFirst() {
    if (!FLock->tryLock(0))
        return false;
    // We hold the lock, so a socket file still there was left by a crashed instance.
    QLocalServer::removeServer(FServerName);
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(FServerName)) {
        qCWarning(lcLumo, "single instance: cannot listen on %s: %s", qPrintable(FServerName),
                 qPrintable(FServer->errorString()));
        return true; // still the first instance, only without hand-over
    }
    connect(FServer.get(), &QLocalServer::newConnection, this, &TLocalSocketInstance::AcceptConnection);
    return true;
}

void TLocalSocketInstance::AcceptConnection() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        socket->setParent(this);
        // The sender writes one request and disconnects; collect until then.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] { buffer->append(socket->readAll()); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            socket->deleteLater();
            if (!buffer->isEmpty())
                emit MessageReceived(*buffer);
        });
    }
}

bool TLocalSocketInstance::SendToFirst(const QByteArray& message) {
    QLocalSocket socket;
    socket.connectToServer(FServerName);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    return true;
}

} // namespace lumo
