/*
 * Runs the editor on a private Xvfb server for each screen size and judges the outcome by its
 * first window, its working folder and its exit code. The server must accept connections before
 * the editor starts, and its display name goes to the editor and to each window tool, because the
 * test's own display is a different one. An accepted screen is filled by the main window; a
 * refused one shows a smaller box that Return closes.
 */
#include "xwindows.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The editor refuses screens smaller than 1024 x 768, each checked on an X server of that size.
class TestScreenCheck : public QObject
{
    Q_OBJECT

    const QString m_editor = QStringLiteral(LUM_STAGE "/LUMcreator/LUMCreator");
    const QString m_title = QStringLiteral("遊戲翠嵐　自定考測題目工具");

    // Owns one server. Destroying a QProcess kills what still runs, so a test that returns early
    // on a failed check leaves no server behind.
    struct Screen
    {
        QProcess server;
        QString display;
    };

    bool startScreen(Screen& screen, const QString& size)
    {
        // Takes the first number from 140 to 199 that has neither a socket nor a lock file. With
        // 140 free the display is ":140". If the server cannot be launched, no further number is
        // tried.
        for (int n = 140; n < 200; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            screen.display = QStringLiteral(":%1").arg(n);
            // Xvfb wants the colour depth as well: "1024x600" becomes "1024x600x24".
            screen.server.start(QStringLiteral("Xvfb"), {screen.display, QStringLiteral("-screen"),
                                                         QStringLiteral("0"), size + QStringLiteral("x24"),
                                                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!screen.server.waitForStarted())
                return false;
            // A started process does not accept clients yet; the socket file shows that it
            // listens.
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            return waitUntil([&] { return QFileInfo::exists(socket); }, 10000);
        }
        return false;
    }

private slots:
    void screenSize_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly 1024 x 768 passes") << u"1024x768"_s << true;
        QTest::newRow("1024 x 600 is refused") << u"1024x600"_s << false;
        QTest::newRow("800 x 768 is refused") << u"800x768"_s << false;
    }
    void screenSize()
    {
        QFETCH(QString, size);
        QFETCH(bool, accepted);
        Screen screen;
        QVERIFY(startScreen(screen, size));

        QTemporaryDir tmp;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QStringLiteral("DISPLAY"), screen.display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess editor;
        editor.setProcessEnvironment(env);
        editor.start(m_editor, {});
        QVERIFY(editor.waitForStarted());

        const QStringList windows = waitForWindows(m_title, 20000, screen.display);
        QVERIFY(!windows.isEmpty());
        // The size must be asked on the private display, where the window identifier has its
        // meaning.
        const QSize shown = windowSize(windows.first(), screen.display);
        const QString workFolder = tmp.path() + QStringLiteral("/LUMCreator");
        if (accepted) {
            QCOMPARE(shown, QSize(1024, 768));
            QVERIFY(QFileInfo(workFolder).isDir());
            editor.kill();
            editor.waitForFinished();
        } else {
            // The message box, not the main window; the start-up stops before the working folder.
            QVERIFY(shown.isValid());
            QVERIFY(shown != QSize(1024, 768));
            QVERIFY(!QFileInfo::exists(workFolder));
            runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.first()},
                    screen.display);
            runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")},
                    screen.display);
            // The key tool runs the event loop, so the editor may already have been seen to end.
            QTRY_COMPARE_WITH_TIMEOUT(editor.state(), QProcess::NotRunning, 10000);
            // Looking for the folder again after the end also catches one made once the box was
            // closed.
            QCOMPARE(editor.exitCode(), 1);
            QVERIFY(!QFileInfo::exists(workFolder));
        }
        // A polite end, unlike kill, lets the server remove its socket and lock, so the number is
        // free for the next row.
        screen.server.terminate();
        screen.server.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestScreenCheck)
#include "tst_screencheck.moc"
