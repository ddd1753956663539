#pragma once
// Windows on an X server as other programs see them, through xdotool and xwininfo: for tests that start
// the real programs, or that need the server's own view of pointer, focus and stacking. Every wait runs
// the event loop and ends at the event it waits for.

#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QSize>
#include <QStringList>
#include <QTest>

#include <functional>

// Runs an X tool on display (the test's own when empty) and returns what it printed.
inline QString runTool(const QString& program, const QStringList& args, const QString& display = QString(),
                       int timeoutMs = 10000)
{
    QProcess p;
    if (!display.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    if (!p.waitForStarted())
        return QString();
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Waits, with the event loop running, until condition holds; false when it still fails at the end.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Visible top-level windows whose title matches the pattern (a regular expression), as X window ids.
inline QStringList findWindows(const QString& title, const QString& display = QString())
{
    const QString out =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title},
                display);
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

// Waits until a visible window whose title matches the pattern is mapped (xdotool watches the server
// for it) and returns the matching window ids; empty when none came within the time.
inline QStringList waitForWindows(const QString& title, int timeoutMs, const QString& display = QString())
{
    const QString out = runTool(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--sync"),
                                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title},
                                display, timeoutMs);
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

// Waits until the program has painted the window: a freshly mapped window is one flat colour until the
// program's event loop draws it, so more than one colour means its start-up has returned.
inline bool waitForPainted(const QString& window, int timeoutMs, const QString& display = QString())
{
    return QTest::qWaitFor(
        [&] {
            const QString colours = runTool(QStringLiteral("import"),
                                            {QStringLiteral("-window"), window, QStringLiteral("-format"),
                                             QStringLiteral("%k"), QStringLiteral("info:")},
                                            display);
            return colours.toInt() > 1;
        },
        timeoutMs);
}

// The size of the window as the X server has it; an empty size when the window is gone.
inline QSize windowSize(const QString& window, const QString& display = QString())
{
    const QString out =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, display);
    int width = -1;
    int height = -1;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("WIDTH=")))
            width = line.mid(6).toInt();
        else if (line.startsWith(QStringLiteral("HEIGHT=")))
            height = line.mid(7).toInt();
    }
    return QSize(width, height);
}

// Waits until a visible window whose title matches the pattern has the given size and returns the size
// last seen (empty when no such window showed). The id is looked up again on each try: the toolkit may
// replace a program's native window while it starts, and a search that meets a vanishing window fails.
inline QSize waitForWindowSize(const QString& title, const QSize& size, int timeoutMs,
                               const QString& display = QString())
{
    QSize seen;
    waitUntil(
        [&] {
            const QStringList windows = findWindows(title, display);
            seen = windows.isEmpty() ? QSize() : windowSize(windows.first(), display);
            return seen == size;
        },
        timeoutMs);
    return seen;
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
