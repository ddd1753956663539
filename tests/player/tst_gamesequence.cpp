// The run of an exported game folder: opening, game, ending; in process with small movies, and the
// staged game programs started as a learner would start them.
#include "core/gametitles.h"
#include "player/gamesequence.h"
#include "playertest.h"

#include <QProcess>
#include <QTemporaryDir>

Q_DECLARE_METATYPE(GameSequence::Stage)

namespace {

const QByteArray kTypingXml =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<typing>\r\n\t<game/>\r\n"
    "\t<questions total_que=\"1\">\r\n\t\t<question time=\"10\" qn=\"天\" ans=\"mk\"/>\r\n"
    "\t</questions>\r\n</typing>";

// A game that reads its questions, says how many it found, then quits.
const QByteArray kGame = moviePage("var x = new XMLHttpRequest(); x.open('GET', 'data/typing.xml');"
                                   "x.onload = function () { fscommand('Questions', x.responseXML ?"
                                   " x.responseXML.querySelectorAll('question').length : 'none');"
                                   " setTimeout(function () { fscommand('quit', ''); }, 100); };"
                                   "x.onerror = function () { fscommand('Questions', 'error'); }; x.send();");

} // namespace

class TestGameSequence : public QObject
{
    Q_OBJECT

private slots:
    void runsOpeningGameAndEnding_data()
    {
        QTest::addColumn<QByteArray>("opening"); // empty: no file
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<QList<GameSequence::Stage>>("stages");
        using S = GameSequence;
        const QByteArray opening =
            moviePage("fscommand('QUIT', ''); setTimeout(function () { fscommand('end', ''); }, 100);");
        const QByteArray ending = moviePage("setTimeout(function () { fscommand('END', ''); }, 100);");
        QTest::newRow("all three movies")
            << opening << ending << QList<S::Stage>{S::Opening, S::Playing, S::Ending, S::Done};
        QTest::newRow("no opening or ending, as in game 5")
            << QByteArray() << QByteArray() << QList<S::Stage>{S::Playing, S::Done};
        QTest::newRow("broken opening is skipped")
            << QByteArray("CWS\x08\x00\x00\x00", 8) << ending
            << QList<S::Stage>{S::Opening, S::Playing, S::Ending, S::Done};
        QTest::newRow("ending that quits") << opening << moviePage("fscommand('Quit', '');")
                                           << QList<S::Stage>{S::Opening, S::Playing, S::Ending, S::Done};
    }
    void runsOpeningGameAndEnding()
    {
        QFETCH(QByteArray, opening);
        QFETCH(QByteArray, ending);
        QFETCH(QList<GameSequence::Stage>, stages);
        QTemporaryDir folder;
        QVERIFY(writeBytes(folder.filePath(QStringLiteral("data/typing.xml")), kTypingXml));
        if (!opening.isEmpty())
            QVERIFY(writeBytes(folder.filePath(QStringLiteral("data/opening.swf")), opening));
        if (!ending.isEmpty())
            QVERIFY(writeBytes(folder.filePath(QStringLiteral("data/ending.swf")), ending));

        QWidget window;
        window.resize(640, 480);
        auto* player = new MoviePlayer(&window);
        player->resize(640, 480);
        window.show();
        CommandLog log(player);
        GameSequence sequence(player, folder.path(), kGame);
        QList<GameSequence::Stage> seen;
        connect(&sequence, &GameSequence::stageChanged, [&](GameSequence::Stage s) { seen << s; });
        QSignalSpy finished(&sequence, &GameSequence::finished);
        sequence.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(seen, stages);
        // The game read its folder's questions.
        QCOMPARE(log.waitFor("Questions"), QStringLiteral("1"));
    }

    void stagedProgramOpensItsGameWindow_data()
    {
        QTest::addColumn<int>("game");
        for (int game = 1; game <= 5; ++game)
            QTest::addRow("typing0%d", game) << game;
    }
    void stagedProgramOpensItsGameWindow()
    {
        QFETCH(int, game);
        const QString templ = QStringLiteral(LUM_STAGE "/LUMcreator/data/game%1/").arg(game);
        const QString program = QStringLiteral("typing0%1").arg(game);
        QTemporaryDir folder(QDir::tempPath() + QString::fromUtf8("/匯出 遊戲 XXXXXX"));
        QVERIFY(folder.isValid());
        QVERIFY(QFile::copy(templ + program, folder.filePath(program)));
        QFile(folder.filePath(program))
            .setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(writeBytes(folder.filePath(QStringLiteral("data/typing.xml")), kTypingXml));
        for (const char* movie : {"opening.swf", "ending.swf"})
            if (QFile::exists(templ + "data/" + movie))
                QVERIFY(
                    QFile::copy(templ + "data/" + movie, folder.filePath(QStringLiteral("data/") + movie)));

        QProcess run;
        run.setWorkingDirectory(
            QDir::rootPath()); // it finds its data beside itself, not in the working folder
        run.start(folder.filePath(program), {});
        QVERIFY(run.waitForStarted());
        // Its window: titled with the game, 1024 x 768.
        QString geometry;
        QElapsedTimer t;
        t.start();
        while (geometry.isEmpty() && t.elapsed() < 20000) {
            QProcess find;
            find.start("xdotool", {"search", "--name", "^" + GameTitleOf(game) + "$", "getwindowgeometry"});
            find.waitForFinished();
            geometry = QString::fromUtf8(find.readAllStandardOutput());
            if (geometry.isEmpty())
                QTest::qWait(200);
        }
        QVERIFY2(geometry.contains(QStringLiteral("1024x768")), qPrintable(geometry));
        QCOMPARE(run.state(), QProcess::Running);
        run.terminate();
        QVERIFY(run.waitForFinished(10000));
    }
};

LUM_PLAYER_TEST_MAIN(TestGameSequence)
#include "tst_gamesequence.moc"
