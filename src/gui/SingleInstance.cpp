#include "gui/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QSysInfo>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace lv {

namespace {
// Longest message accepted from a later start (a path and its line end).
constexpr qint64 kMaxMessage = 64 * 1024;
} // namespace

TSingleInstance::TSingleInstance(QObject* parent) : QObject(parent) {
    connect(&LocalServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = LocalServer.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kMaxMessage) socket->abort();
                    return;
                }
                const QString file = QString::fromUtf8(socket->readLine()).trimmed();
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                emit Started(file);
            });
        }
    });
}

QString TSingleInstance::ServerName() {
    // Tests run their own instances beside the user's.
    QString forced = qEnvironmentVariable("LYRIVOX_INSTANCE");
    if (!forced.isEmpty()) return forced;
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
#ifdef Q_OS_UNIX
    user += '-' + QString::number(getuid());
#endif
    // A hash keeps odd user names out of the socket's file name.
    const QByteArray hash =
        QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("Lyrivox-") + QString::fromLatin1(hash);
}

bool TSingleInstance::HandOver(const QString& serverName, const QString& file, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(file.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The answer says the running instance took it.
    if (!socket.canReadLine() && !socket.waitForReadyRead(timeoutMs)) return false;
    return socket.readLine().startsWith("ok");
}

bool TSingleInstance::Listen(const QString& serverName) {
    LocalServer.setSocketOptions(QLocalServer::UserAccessOption);
    if (LocalServer.listen(serverName)) return true;
    // A socket left behind by a program that crashed: nobody answers on it.
    QLocalSocket probe;
    probe.connectToServer(serverName);
    if (probe.waitForConnected(300)) return false; // somebody does
    QLocalServer::removeServer(serverName);
    return LocalServer.listen(serverName);
}

} // namespace lv
