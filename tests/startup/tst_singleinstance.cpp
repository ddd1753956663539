#include "xwindows.h"

#include <QDir>
#include <QFile>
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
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
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
