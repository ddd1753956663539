#include "singleinstance.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <qglobal.h>

QString SingleInstanceKey(const QString& programName)
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return programName + QLatin1Char('-') + user;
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
    {
        QLocalSocket probe;
        probe.connectToServer(key);
        if (probe.waitForConnected(500)) {
            probe.write("activate\n");
            probe.flush();
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return false;
        }
    }
    auto* server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(key)) {
        // A stale socket of a copy that died: nobody answered above, so take the name over.
        QLocalServer::removeServer(key);
        server->listen(key);
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                if (socket->readAll().startsWith("activate"))
                    BringVisibleWindowForward();
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}
