// The run of an exported game folder: opening, game, ending; in process with small movies, and the
// staged game programs started as a learner would start them.
#include "core/gametitles.h"
#include "player/gamesequence.h"
#include "playertest.h"
#include "xwindows.h"

#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

// QTest reads data columns through Qt's metatype system, and the list columns of stages below need
// their element type declared. The macro specialises a template, so it has to stay at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(GameSequence::Stage)

namespace {

// Holds one question behind a UTF-8 byte order mark and with CRLF line ends, so the reader has to
// cope with both. The single question element is what makes kGame report "1".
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

// The staged movies of a game: its opening and ending from the editor's template folder, the game itself
// as the launcher's copy.
QString stagedOpening(int game)
{
    // LUM_STAGE has to be a string literal, since it is joined to its neighbour by the
    // preprocessor. With game 2 the path ends in data/game2/data/opening.swf.
    return QStringLiteral(LUM_STAGE "/LUMcreator/data/game%1/data/opening.swf").arg(game);
}
QByteArray stagedGame(int game)
{
    // One arg() call fills both places marked %1, so game 3 gives data/game3/typing03.swf.
    QFile f(QStringLiteral(LUM_STAGE "/data/game%1/typing0%1.swf").arg(game));
    // A file that cannot be opened gives an empty array and no failure of its own.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The screen the game movie shows ("start", "play", "error", ...), empty before it answers.
QString gameScreen(MoviePlayer* player)
{
    // The typeof test lets this be polled at any point of a run: a page without gameState, such as
    // the opening, answers an empty string where a bare call would throw.
    return player
        ->evaluateJavaScript(QStringLiteral("typeof gameState === 'function' ? gameState().screen : ''"),
                             2000)
        .toString();
}

// Where the learner's keys go: the web view's own input widget.
QWidget* keyTarget(MoviePlayer* player)
{
    // Qt's web view takes input through a child widget that it names as its focus proxy. The proxy
    // can be null until the engine has made one, hence the fallback. Callers ask anew each time
    // and keep no pointer, as the proxy can be replaced.
    QWidget* w = player->view()->focusProxy();
    return w ? w : player->view();
}

// The window system's clock of the key events, in milliseconds.
quint64 keyClock = 1000;

// Builds the event by hand because the tests need two things QTest::keyClick does not offer: the
// auto-repeat mark and a chosen time stamp. Sending is synchronous, so an event on the stack is
// enough. Text is supplied for the space bar alone; another key would arrive without any.
void sendKey(MoviePlayer* player, QEvent::Type type, Qt::Key key, bool autoRepeat)
{
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent ev(type, key, Qt::NoModifier, text, autoRepeat);
    // The stamp comes from keyClock and not from real time, so the caller decides which events
    // fall at the same moment. Tests must advance the clock themselves.
    ev.setTimestamp(keyClock);
    QCoreApplication::sendEvent(keyTarget(player), &ev);
}

// A game folder whose run is played in this process with the game's real movies.
struct RealRun
{
    // Gathers the outcome of the file steps in ok, because a QVERIFY in here would leave just the
    // constructor and let the test carry on. A test therefore checks ok first. The run is not
    // started here, which leaves room to add spies or files before the first stage.
    explicit RealRun(int game, bool withData = true)
    {
        // QFile::copy does not create folders, and without data nothing else would have made this
        // one before the opening is copied.
        ok = QDir().mkpath(folder.filePath(u"data"_s));
        // Leaving the question file out is how a test brings the real game to its error screen.
        if (withData)
            ok = ok && writeBytes(folder.filePath(u"data/typing.xml"_s), kTypingXml);
        ok = ok && QFile::copy(stagedOpening(game), folder.filePath(u"data/opening.swf"_s));
        window.resize(1024, 768);
        player = new MoviePlayer(&window);
        player->resize(1024, 768);
        window.show();
        sequence = std::make_unique<GameSequence>(player, folder.path(), stagedGame(game));
        // The lambda keeps a pointer to this object, so a RealRun has to stay where it was built.
        QObject::connect(sequence.get(), &GameSequence::stageChanged,
                         [this](GameSequence::Stage s) { seen << s; });
    }
    // Members are destroyed in reverse order, so their order here matters: the sequence goes
    // before the window that owns the player, and the folder goes last, so its files exist as long
    // as the player does.
    QTemporaryDir folder;
    bool ok = true;
    QWidget window;
    MoviePlayer* player = nullptr;
    // Created in the constructor's body, because it needs the player and the copied files, which
    // do not exist while members are being initialised.
    std::unique_ptr<GameSequence> sequence;
    QList<GameSequence::Stage> seen;
};

} // namespace

// The tests share one pattern: fill a temporary folder, attach listeners to a GameSequence, call
// start(), wait for finished and compare the list of stages reported on the way. Small scripted
// movies make the transitions quick and exact, RealRun repeats the key handling with the staged
// movies, and the last test runs the staged programs as separate processes. QTest pairs each
// function ending in _data with the test of the same name, wherever that stands in the class.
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
        // The opening sends 'end' in small letters and the ending 'END' in capitals, so the rows
        // using both also show that the case of a command does not matter.
        const QByteArray opening = moviePage("setTimeout(function () { fscommand('end', ''); }, 100);");
        const QByteArray ending = moviePage("setTimeout(function () { fscommand('END', ''); }, 100);");
        QTest::newRow("all three movies")
            << opening << ending << QList<S::Stage>{S::Opening, S::Playing, S::Ending, S::Done};
        // Without files and without built-in movies the two stages are left out of the list
        // altogether, not passed through quickly.
        QTest::newRow("no opening or ending, as in game 5")
            << QByteArray() << QByteArray() << QList<S::Stage>{S::Playing, S::Done};
        // The length is given because the data holds zero bytes: without it the array would stop
        // after four bytes. The eighth byte is the literal's own terminator. Opening is still
        // reported here, since the file exists, and the run then moves on to the game.
        QTest::newRow("broken opening is skipped")
            << QByteArray("CWS\x08\x00\x00\x00", 8) << ending
            << QList<S::Stage>{S::Opening, S::Playing, S::Ending, S::Done};
        QTest::newRow("ending that quits") << opening << moviePage("fscommand('Quit', '');")
                                           << QList<S::Stage>{S::Opening, S::Playing, S::Ending, S::Done};
    }

    void leavesAtOnce_data()
    {
        QTest::addColumn<QByteArray>("opening");
        QTest::addColumn<QByteArray>("game");
        QTest::addColumn<QList<GameSequence::Stage>>("stages");
        using S = GameSequence;
        // A quit during the opening ends the whole run, so Playing must not appear, while an END
        // there would have led on to the game.
        QTest::newRow("quit during the opening")
            << moviePage("fscommand('QUIT', '');") << kGame << QList<S::Stage>{S::Opening, S::Done};
        // The argument decides this case: kGame quits with an empty one and is followed by the
        // ending, whereas a quit with 'ERROR' goes straight to Done.
        QTest::newRow("game that could not start")
            << moviePage("fscommand('END', '');") << moviePage("fscommand('QUIT', 'ERROR');")
            << QList<S::Stage>{S::Opening, S::Playing, S::Done};
    }
    void leavesAtOnce()
    {
        QFETCH(QByteArray, opening);
        QFETCH(QByteArray, game);
        QFETCH(QList<GameSequence::Stage>, stages);
        QTemporaryDir folder;
        QVERIFY(writeBytes(folder.filePath(u"data/typing.xml"_s), kTypingXml));
        QVERIFY(writeBytes(folder.filePath(u"data/opening.swf"_s), opening));
        // A playable ending is in place, so a list without Ending shows that the stage was passed
        // over by choice and not for want of a file.
        QVERIFY(writeBytes(folder.filePath(u"data/ending.swf"_s),
                           moviePage("setTimeout(function () { fscommand('END', ''); }, 100);")));
        QWidget window;
        auto* player = new MoviePlayer(&window);
        window.show();
        GameSequence sequence(player, folder.path(), game);
        QList<GameSequence::Stage> seen;
        connect(&sequence, &GameSequence::stageChanged, [&](GameSequence::Stage s) { seen << s; });
        QSignalSpy finished(&sequence, &GameSequence::finished);
        // Both listeners are attached before this call, so a stage reported from inside start() is
        // recorded too.
        sequence.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(seen, stages);
    }

    // A folder without its own opening and ending (an exported game 5) plays the built-in ones.
    void builtInMoviesStandInForMissingOnes()
    {
        QTemporaryDir folder;
        QVERIFY(writeBytes(folder.filePath(u"data/typing.xml"_s), kTypingXml));
        QWidget window;
        auto* player = new MoviePlayer(&window);
        window.show();
        CommandLog log(player);
        GameSequence sequence(player, folder.path(), kGame);
        // Set before start(), when the run first needs an opening. Each movie names itself with a
        // command of its own before END, because the stage list alone could not tell that these
        // pages were the ones played.
        sequence.setBuiltInMovies(moviePage("fscommand('Opened', ''); fscommand('END', '');"),
                                  moviePage("fscommand('Ended', ''); fscommand('END', '');"));
        QList<GameSequence::Stage> seen;
        connect(&sequence, &GameSequence::stageChanged, [&](GameSequence::Stage s) { seen << s; });
        QSignalSpy finished(&sequence, &GameSequence::finished);
        sequence.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        using S = GameSequence;
        // The extra parentheses keep the commas of the braced list from being read as further
        // macro arguments.
        QCOMPARE(seen, (QList<S::Stage>{S::Opening, S::Playing, S::Ending, S::Done}));
        QVERIFY(log.has(QStringLiteral("Opened")));
        QVERIFY(log.has(QStringLiteral("Ended")));
        QCOMPARE(log.waitFor(u"Questions"_s), QStringLiteral("1"));
    }

    // The key that skips the opening, held down so that it repeats, does not start the game: the start
    // screen stays up until a fresh press.
    // The key that skips the opening, tapped, does not start the game either.
    void tappedKeyLeavesTheStartScreenUp()
    {
        RealRun run(2);
        QVERIFY(run.ok);
        run.sequence->start();
        QVERIFY(run.player->waitForLoaded(20000));
        // Guards the test's own premise: had the opening already ended, the key would go to the
        // game and prove nothing about skipping.
        QCOMPARE(run.sequence->stage(), GameSequence::Opening);
        keyTarget(run.player)->setFocus();
        QTest::keyClick(keyTarget(run.player), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(gameScreen(run.player), QStringLiteral("start"), 20000);
        // The start screen has to last, not just appear. The pause gives a key passed on late the
        // time to start the game before the second look.
        QTest::qWait(500);
        QCOMPARE(gameScreen(run.player), QStringLiteral("start"));
    }

    // Plays a held space bar as a stream of events: one plain press, repeats across the change of
    // movie, about one more second of repeats on the start screen, then the release. A last,
    // separate press has to start the game, which shows that the key was held back and not
    // disabled for good.
    void heldKeyAcrossTheOpeningLeavesTheStartScreenUp()
    {
        RealRun run(2);
        QVERIFY(run.ok);
        run.sequence->start();
        QVERIFY(run.player->waitForLoaded(20000));
        QCOMPARE(run.sequence->stage(), GameSequence::Opening);
        keyTarget(run.player)->setFocus();
        sendKey(run.player, QEvent::KeyPress, Qt::Key_Space, false);
        QElapsedTimer held;
        held.start();
        // Repeats at the usual rate until well after the game has shown its start screen.
        bool startSeen = false;
        // Each pass moves real time and keyClock on by the same 33 ms. The 20 second limit ends
        // the loop when the start screen does not come, and startSeen then fails the test.
        for (int i = 1; held.elapsed() < 20000; ++i) {
            QTest::qWait(33);
            keyClock += 33;
            // Passes 7, 14, 21 and so on send the unmarked form. The release and the press carry
            // the same stamp because keyClock is not moved between them.
            if (i % 7 == 0) {
                // A repeat the window system did not mark: a release and a press at the same moment.
                sendKey(run.player, QEvent::KeyRelease, Qt::Key_Space, false);
                sendKey(run.player, QEvent::KeyPress, Qt::Key_Space, false);
                continue;
            }
            sendKey(run.player, QEvent::KeyPress, Qt::Key_Space, true);
            // Asking the page is slow beside a key repeat, so it happens on every tenth pass at
            // most and not before the stage is Playing. Pass 70 is also a multiple of seven and
            // goes the other way, so the next look comes at pass 80.
            if (i % 10 == 0 && run.sequence->stage() == GameSequence::Playing &&
                gameScreen(run.player) == QStringLiteral("start")) {
                startSeen = true;
                break;
            }
        }
        QVERIFY(startSeen);
        for (int i = 0; i < 30; ++i) {
            QTest::qWait(33);
            keyClock += 33;
            sendKey(run.player, QEvent::KeyPress, Qt::Key_Space, true);
        }
        sendKey(run.player, QEvent::KeyRelease, Qt::Key_Space, false);
        QTest::qWait(300);
        QCOMPARE(gameScreen(run.player), QStringLiteral("start"));
        // A fresh press starts the game.
        keyClock += 300;
        // The clock was moved on by 300 ms after the release, so this press cannot look like the
        // pairs at one moment sent in the loop above.
        sendKey(run.player, QEvent::KeyPress, Qt::Key_Space, false);
        sendKey(run.player, QEvent::KeyRelease, Qt::Key_Space, false);
        QTRY_COMPARE_WITH_TIMEOUT(gameScreen(run.player), QStringLiteral("play"), 5000);
    }

    void escapeLeaves_data()
    {
        QTest::addColumn<bool>("withData");
        QTest::addColumn<QList<GameSequence::Stage>>("stages");
        using S = GameSequence;
        // Escape during the opening leaves before the game.
        QTest::newRow("opening") << true << QList<S::Stage>{S::Opening, S::Done};
        // The game's error screen leaves at once, without the ending.
        QTest::newRow("error screen") << false << QList<S::Stage>{S::Opening, S::Playing, S::Done};
    }
    void escapeLeaves()
    {
        QFETCH(bool, withData);
        QFETCH(QList<GameSequence::Stage>, stages);
        RealRun run(3, withData);
        QVERIFY(run.ok);
        // This ending sends no command and so would not finish by itself. A run that wrongly
        // entered it would fail the wait for finished as well as the comparison of stages.
        QVERIFY(writeBytes(run.folder.filePath(u"data/ending.swf"_s), moviePage("")));
        QSignalSpy finished(run.sequence.get(), &GameSequence::finished);
        run.sequence->start();
        QVERIFY(run.player->waitForLoaded(20000));
        keyTarget(run.player)->setFocus();
        // Without questions, Return first takes the run past the opening. Escape must wait until
        // the error screen is up, or it would end the opening instead and give the other row's
        // result.
        if (!withData) {
            QTest::keyClick(keyTarget(run.player), Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(gameScreen(run.player), QStringLiteral("error"), 20000);
        }
        QTest::keyClick(keyTarget(run.player), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(run.seen, stages);
    }
    void runsOpeningGameAndEnding()
    {
        QFETCH(QByteArray, opening);
        QFETCH(QByteArray, ending);
        QFETCH(QList<GameSequence::Stage>, stages);
        QTemporaryDir folder;
        QVERIFY(writeBytes(folder.filePath(QStringLiteral("data/typing.xml")), kTypingXml));
        // An empty column means that the file is not written at all, which differs from writing an
        // empty movie.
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
        QCOMPARE(log.waitFor(u"Questions"_s), QStringLiteral("1"));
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
        // Blanks and Chinese characters in the folder name put the program's handling of its own
        // path to the test. The XXXXXX is replaced by QTemporaryDir.
        QTemporaryDir folder(QDir::tempPath() + QString::fromUtf8("/匯出 遊戲 XXXXXX"));
        QVERIFY(folder.isValid());
        QVERIFY(QFile::copy(templ + program, folder.filePath(program)));
        // Sets the owner's rights outright, so the copy can be started whatever rights it took
        // over from the stage.
        QFile(folder.filePath(program))
            .setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(writeBytes(folder.filePath(QStringLiteral("data/typing.xml")), kTypingXml));
        // Copies just the movies the template has, so a game without an opening or ending is run
        // without them.
        for (const QString& movie : {u"opening.swf"_s, u"ending.swf"_s})
            if (QFile::exists(templ + u"data/"_s + movie))
                QVERIFY(QFile::copy(templ + u"data/"_s + movie,
                                    folder.filePath(QStringLiteral("data/") + movie)));

        QProcess run;
        run.setWorkingDirectory(
            QDir::rootPath()); // it finds its data beside itself, not in the working folder
        run.start(folder.filePath(program), {});
        QVERIFY(run.waitForStarted());
        // Its window: titled with the game, 1024 x 768.
        const QString title = u"^"_s + GameTitleOf(game) + u"$"_s;
        QCOMPARE(waitForWindowSize(title, QSize(1024, 768), 30000), QSize(1024, 768));
        // A window alone is not enough: the program must still be alive, and must then end within
        // ten seconds of a polite request to terminate.
        QCOMPARE(run.state(), QProcess::Running);
        run.terminate();
        QVERIFY(run.waitForFinished(10000));
    }
};

LUM_PLAYER_TEST_MAIN(TestGameSequence)
#include "tst_gamesequence.moc"
