/*
 * Gives player tests their main function, helpers that build and write small HTML movies, and a
 * log of the commands a player emits. A test typically writes a page, attaches a CommandLog to the
 * player, loads the page and waits for a command by name. The log listens from its construction
 * on, so it has to exist before the movie starts talking.
 */
#pragma once
// Shared pieces of the player tests: a real web engine under the test X server, small movie files.
#include "player/movieplayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPair>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

// Context sharing must be set before the QApplication is constructed, as Qt WebEngine requires.
// The macro defines main, so use it once per program.
#define LUM_PLAYER_TEST_MAIN(TestClass)                                                                      \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                          \
        QApplication app(argc, argv);                                                                        \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

// Makes the parent folders too; a short write counts as failure.
inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A movie page around a script body.
inline QByteArray moviePage(const QByteArray& script, const QByteArray& body = QByteArray())
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>" + script +
           "</script></head><body style=\"margin:0;width:100vw;height:100vh\">" + body + "</body></html>";
}

// Records every FSCommand of a player as "command|args".
class CommandLog
{
public:
    explicit CommandLog(MoviePlayer* player) : m_spy(player, &MoviePlayer::FSCommand) {}

    QStringList entries() const
    {
        // A command "go" with the argument "5" becomes "go|5", in order of arrival.
        QStringList out;
        for (const QList<QVariant>& call : m_spy)
            out << call.at(0).toString() + QLatin1Char('|') + call.at(1).toString();
        return out;
    }
    // Waits until a command of that name arrives (compared exactly); its args, or a null string.
    QString waitFor(const QString& command, int timeoutMs = 10000)
    {
        // Searches the whole record each time, so a command that came earlier matches at once.
        // Call clear() first to wait for a fresh one.
        QElapsedTimer t;
        t.start();
        for (;;) {
            // Empty arguments come back as an empty but non-null string, which keeps them distinct
            // from a timeout.
            for (const QList<QVariant>& call : m_spy)
                if (call.at(0).toString() == command)
                    return call.at(1).toString().isNull() ? QStringLiteral("") : call.at(1).toString();
            if (t.elapsed() > timeoutMs)
                return QString();
            // Runs the event loop until the next signal or for 50 ms, so the timeout can be
            // overrun by about that much.
            m_spy.wait(50);
        }
    }
    bool has(const QString& command) const
    {
        for (const QList<QVariant>& call : m_spy)
            if (call.at(0).toString() == command)
                return true;
        return false;
    }
    void clear() { m_spy.clear(); }

private:
    QSignalSpy m_spy;
};
