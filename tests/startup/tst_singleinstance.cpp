#include "xwindows.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

// A second copy of the editor must bring the first one forward and end without touching anything.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    const QString m_editor = QStringLiteral(LUM_STAGE "/LUMcreator/LUMCreator");
    const QString m_title = QStringLiteral("遊戲翠嵐　自定考測題目工具");

private slots:
    void secondCopyActivatesFirstAndEnds()
    {
        QTemporaryDir tmp;
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(m_editor, {});
        QVERIFY(first.waitForStarted());
        const QStringList windows = waitForWindows(m_title, 20000);
        QVERIFY(!windows.isEmpty());
        const qulonglong editorWindow = windows.first().toULongLong();

        // What the first copy has open must survive the second copy's start. Its own start-up empties
        // the working folder once more right after showing the window, so the marker goes in only once
        // the window has been painted, which its event loop does after start-up.
        QVERIFY(waitForPainted(windows.first(), 20000));
        const QString workFolder = tmp.path() + QStringLiteral("/LUMCreator/");
        QVERIFY(QFileInfo(workFolder).isDir());
        QFile marker(workFolder + QStringLiteral("open-project.txt"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();

        // Another window covers the editor.
        QProcess cover;
        cover.start(QStringLiteral("xmessage"),
                    {QStringLiteral("-geometry"), QStringLiteral("1280x1024+0+0"), QStringLiteral("-name"),
                     QStringLiteral("lumcover"), QStringLiteral("cover")});
        QVERIFY(cover.waitForStarted());
        const QStringList covers = waitForWindows(QStringLiteral("lumcover"), 10000);
        QVERIFY(!covers.isEmpty());
        const qulonglong coverWindow = covers.first().toULongLong();
        QVERIFY(waitUntil(
            [&] {
                const auto order = stackingOrder();
                return order.indexOf(coverWindow) > order.indexOf(editorWindow);
            },
            5000));

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(m_editor, {});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QVERIFY2(waitUntil(
                     [&] {
                         const auto order = stackingOrder();
                         return order.indexOf(editorWindow) > order.indexOf(coverWindow);
                     },
                     5000),
                 "the running editor was not raised above the covering window");
        QCOMPARE(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).toULongLong(),
                 editorWindow);
        QVERIFY(QFile::exists(marker.fileName()));
        QCOMPARE(findWindows(m_title).size(), 1);
        QCOMPARE(first.state(), QProcess::Running);

        cover.kill();
        cover.waitForFinished();
        first.kill();
        first.waitForFinished();
    }

    // Whoever listens where the editor looks for its first copy, it never ends without a window unless
    // a copy of its own answered.
    void strangerNeverKeepsTheEditorAway_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("runtimeIsPrivate");
        QTest::newRow("listener at the old name in the shared temporary folder")
            << QStringLiteral("tmp") << true;
        QTest::newRow("silent listener at the editor's own socket") << QStringLiteral("runtime") << true;
        QTest::newRow("runtime folder others may enter") << QStringLiteral("runtime") << false;
    }
    void strangerNeverKeepsTheEditorAway()
    {
        QFETCH(QString, where);
        QFETCH(bool, runtimeIsPrivate);
        QTemporaryDir tmp;
        QTemporaryDir runtime;
        QVERIFY(QFile::setPermissions(
            runtime.path(), runtimeIsPrivate ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             : QFile::Permissions(0x7777)));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QString user = env.value(QStringLiteral("USER"));

        // A listener that accepts and never answers, as another user's program would.
        QLocalServer stranger;
        stranger.setSocketOptions(QLocalServer::WorldAccessOption);
        const QString name = where == QLatin1String("tmp")
                                 ? tmp.path() + QStringLiteral("/LUMCreator-") + user
                                 : runtime.path() + QStringLiteral("/LUMCreator");
        QVERIFY2(stranger.listen(name), qPrintable(stranger.errorString()));

        QProcess editor;
        editor.setProcessEnvironment(env);
        editor.start(m_editor, {});
        QVERIFY(editor.waitForStarted());
        QVERIFY2(
            waitUntil([&] { return !findWindows(m_title).isEmpty() || editor.state() != QProcess::Running; },
                      20000),
            "no window and no end");
        QCOMPARE(editor.state(), QProcess::Running);
        QCOMPARE(findWindows(m_title).size(), 1);
        if (!runtimeIsPrivate) {
            // The socket went to a private folder of the editor's own instead.
            const QString fallback = tmp.path() + QStringLiteral("/lum-") + user;
            QVERIFY(
                waitUntil([&] { return QFileInfo::exists(fallback + QStringLiteral("/LUMCreator")); }, 5000));
            QCOMPARE(QFileInfo(fallback).permissions() & 0x0077, QFile::Permissions());
            // ... where a second copy still finds the first.
            QProcess second;
            second.setProcessEnvironment(env);
            second.start(m_editor, {});
            QVERIFY(second.waitForFinished(15000));
            QCOMPARE(second.exitCode(), 0);
            QCOMPARE(findWindows(m_title).size(), 1);
        }
        editor.kill();
        editor.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
