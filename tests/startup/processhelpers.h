#pragma once
// Helpers for tests that start the real programs and look at their windows on an X server.

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <functional>

inline QString runTool(const QString& program, const QStringList& args, const QString& display = QString())
{
    QProcess p;
    if (!display.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}

// Visible top-level windows whose title holds the text, as X window ids.
inline QStringList findWindows(const QString& title, const QString& display = QString())
{
    const QString out =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title},
                display);
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

// The root's children, bottom to top, as window ids (xwininfo lists them top first).
inline QList<qulonglong> stackingOrder(const QString& display = QString())
{
    const QString out =
        runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}, display);
    QList<qulonglong> ids;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QStringLiteral("0x")))
            ids.prepend(t.section(QLatin1Char(' '), 0, 0).toULongLong(nullptr, 16));
    }
    return ids;
}
