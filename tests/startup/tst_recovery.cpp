/*
 * Drives the real editor through X with simulated mouse and keys: it opens a project, types into
 * it, kills the process and checks what a second process offers back. Both processes get the same
 * environment, so the second looks in the folders the first one wrote to. The steps depend on
 * order: a window must be painted before it is clicked, and the typed text must be in the recovery
 * archive before the kill. The helpers turn tool output and files into values that can be checked.
 */
#include "xwindows.h"
#include "zipentries.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Work left unsaved by an editor that was killed is offered back when the editor starts again.
class TestRecovery : public QObject
{
    Q_OBJECT

    const QString m_editor = QStringLiteral(LUM_STAGE "/LUMcreator/LUMCreator");
    const QString m_title = QStringLiteral("遊戲翠嵐　自定考測題目工具");
    const QString m_typed = QStringLiteral("我們好");

    static QPoint windowPosition(const QString& window)
    {
        // With --shell the tool prints lines such as "X=117", so cutting two characters leaves the
        // number.
        const QString out = runTool(QStringLiteral("xdotool"),
                                    {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        // Stays at (-1, -1) when the output holds neither coordinate.
        QPoint at(-1, -1);
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("X=")))
                at.setX(line.mid(2).toInt());
            else if (line.startsWith(QStringLiteral("Y=")))
                at.setY(line.mid(2).toInt());
        }
        return at;
    }

    static void clickAt(const QPoint& at)
    {
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }

    static QString fileText(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        // A file that cannot be opened gives an empty string, so a later search for the typed text
        // simply fails.
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void killedEditorOffersTypedWorkBack()
    {
        QTemporaryDir tmp;
        QTemporaryDir runtime;
        // Private data and config folders keep the user's own recovery copy out of the test, and
        // the test out of the user's settings.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const QString copy = home.filePath(QStringLiteral("data/LUMCreator/recovery/unsaved.lum"));

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(m_editor, {});
        QVERIFY(first.waitForStarted());
        QStringList windows = waitForWindows(m_title, 20000);
        QVERIFY(!windows.isEmpty());
        QVERIFY(waitForPainted(windows.first(), 20000));

        // A new game-4 project; three characters typed into its first question.
        clickAt(windowPosition(windows.first()) + QPoint(117 + 90, 405 + 90));
        // The " - " after the title keeps the main window, already open, from matching.
        windows = waitForWindows(m_title + QStringLiteral(" - "), 20000);
        QVERIFY(!windows.isEmpty());
        QVERIFY(waitForPainted(windows.first(), 20000));
        // Without a window manager the new window may not hold the keyboard yet: give it the focus first.
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.first()});
        clickAt(windowPosition(windows.first()) + QPoint(92 + 74 + 100, 135 + 20));
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), m_typed});
        // Waits for the text and not just for the file, since a copy may be written before all
        // characters have arrived. The entry is tested before it is dereferenced because the
        // archive may not exist yet.
        QVERIFY2(waitUntil(
                     [&] {
                         const auto text = ZipEntryData(copy, QStringLiteral("game4/Text0000"));
                         return text && QString::fromUtf8(*text).contains(m_typed);
                     },
                     20000),
                 "no recovery copy with the typed text was written");

        // On Unix this is SIGKILL, which leaves the editor no chance to save or tidy up.
        first.kill();
        QVERIFY(first.waitForFinished());
        QVERIFY(QFile::exists(copy));

        // The next start asks; Enter takes the default, 還原.
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(m_editor, {});
        QVERIFY(second.waitForStarted());
        // The question and the main window both match the title, so two matches mean the question
        // is up.
        QVERIFY2(waitUntil([&] { return findWindows(m_title).size() >= 2; }, 20000),
                 "no question beside the main window");
        // Asking alone must not use up the copy; a second crash at this point would lose the work.
        QVERIFY(QFile::exists(copy));
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});

        // The game window opens with the work, marked unsaved; the copy stays until a save or a discard.
        windows = waitForWindows(m_title + QStringLiteral(" - .*\\*"), 20000);
        // The pattern ends in an escaped asterisk, so only a title with a literal "*" matches.
        QVERIFY2(!windows.isEmpty(), "no unsaved game window after restoring");
        const QString restored = tmp.path() + QStringLiteral("/LUMCreator/game4/Text0000");
        QVERIFY2(fileText(restored).contains(m_typed), qPrintable(fileText(restored)));
        QVERIFY(QFile::exists(copy));

        second.kill();
        second.waitForFinished();
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
