#include "singleinstance.h"

#include "core/privatefolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>
#include <qglobal.h>

namespace {

QString userName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user;
}

// Where the socket may live: a folder only this user can enter, so whoever listens there is one of
// our own copies. The runtime folder first, then a private folder of ours, then one in the cache.
QString socketFolder()
{
    const QString runtime = PrivateRuntimeFolder();
    if (!runtime.isEmpty())
        return runtime;
    const QStringList candidates = {
        QDir::tempPath() + QStringLiteral("/lum-") + userName(),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/lum"),
    };
    for (const QString& folder : candidates) {
        if (QDir::isAbsolutePath(folder) && QDir().mkpath(QFileInfo(folder).absolutePath()) &&
            EnsurePrivateFolder(folder).ok)
            return folder;
    }
    return QString();
}

// A copy of ours answers the request to come forward with this line.
constexpr char Request[] = "activate\n";
constexpr char Answer[] = "forward\n";

} // namespace

QString SingleInstanceKey(const QString& programName)
{
#ifdef Q_OS_UNIX
    const QString folder = socketFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + programName;
#else
    // Pipe names are per session and carry the user's name.
    return programName + QLatin1Char('-') + userName();
#endif
}

void BringVisibleWindowForward()
{
    QWidget* target = QApplication::activeWindow();
    if (!target || !target->isVisible()) {
        target = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
                target = w;
                break;
            }
        }
    }
    if (!target)
        return;
    if (target->isMinimized())
        target->showNormal();
    target->raise();
    target->activateWindow();
    target->setFocus();
}

bool ClaimSingleInstance(const QString& programName)
{
    const QString key = SingleInstanceKey(programName);
    // Without a private place for the socket the program runs on its own rather than not at all.
    if (key.isEmpty())
        return true;
    bool someoneListens = false;
    {
        QLocalSocket probe;
        probe.connectToServer(key);
        if (probe.waitForConnected(500)) {
            someoneListens = true;
            probe.write(Request);
            probe.flush();
            probe.waitForBytesWritten(500);
            // Only a copy of ours that has brought its window forward says so; anything else (a hung
            // copy, a stranger) is no reason to end without a window.
            QByteArray reply;
            while (!reply.contains('\n') && probe.waitForReadyRead(1500))
                reply += probe.readAll();
            probe.disconnectFromServer();
            if (reply.startsWith(Answer))
                return false;
        }
    }
    auto* server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(key)) {
        // A stale socket of a copy that died: nobody answered above, so take the name over. One that
        // still listens without answering is left alone and this copy runs without the socket.
        if (!someoneListens) {
            QLocalServer::removeServer(key);
            server->listen(key);
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                if (socket->readAll().startsWith(Request)) {
                    BringVisibleWindowForward();
                    socket->write(Answer);
                    socket->flush();
                }
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}
