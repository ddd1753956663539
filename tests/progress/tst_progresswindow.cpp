// The progress window in the launcher, driven by the numeric keypad under the test X server: a game-2 round
// played with the real movie to its result reaches 我的進度 and both CSV files; a damaged history file lets
// the game go on and is said once.
#include "../launcher/launcherfixture.h"
#include "menus/frmmain.h"
#include "menus/frmsetgame.h"
#include "play/frmshowswf.h"
#include "player/movieplayer.h"
#include "preparation/launcherstate.h"
#include "progress/frmprogress.h"
#include "progress/progresscsv.h"
#include "progress/roundkeeper.h"

#include <lumart.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Sends the press and the release straight to the window with the keypad modifier, so it does not
// matter which widget has the focus. sendEvent returns after the window has handled the key, so a
// dialog run from the handler keeps this call from returning until it is closed.
void tapKey(QWidget* window, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeypadModifier);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeypadModifier);
    QApplication::sendEvent(window, &release);
}

// Answers every message box with OK and keeps its texts.
class BoxCatcher : public QObject
{
public:
    BoxCatcher()
    {
        // A modal box runs its own event loop, in which this timer still fires. The catcher
        // therefore has to exist before the step that opens the box, or the test would hang there.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text() + u"\n"_s + box->informativeText();
                box->accept();
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// Looks for the window anew on each call and gives null while it is missing or hidden, so a QTRY
// check can repeat it until the menu appears.
MenuWindow* visibleMenu(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<MenuWindow*>(w);
    return nullptr;
}

// Two letters per character, so every code is typed with the letter keys.
QString codeOf(int i)
{
    // For i = 0 this gives "ad", for i = 1 "bk". The first letter differs for i below 26, so the
    // 25 characters used here get different codes.
    QString code;
    code += QChar(u'a' + i % 26);
    code += QChar(u'a' + (i * 7 + 3) % 26);
    return code;
}

// Trouble shows up in the result instead of stopping the test: no lines if the file cannot be
// opened, one telling line if the byte-order mark is missing. The empty piece after the last line
// end is dropped, so the size is the heading plus the rows.
QStringList csvLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {u"no byte-order mark"_s};
    return QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

// Saves a picture of the whole screen, but just when the variable names a folder; an ordinary run
// does nothing here.
void shot(const QString& name)
{
    const QString dir = qEnvironmentVariable("LUM_PROGRESS_SHOTS");
    if (!dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + u"/"_s + name + u".png"_s);
}

} // namespace

// The tests drive the real windows, which are reached through static Instance() calls and so are
// shared by the whole run. init() gives a test fresh folders and an empty history; cleanup() takes
// the windows down again before the next test.
class tst_progresswindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void playedRoundReachesProgressAndCsv();
    void damagedHistoryIsSaidOnce();
    void whoIsPlayingKeepsHistoriesApart();

private:
    QJsonObject gameState();
    // Replaced in init(), so the folders of one test stay until its windows are gone and the next
    // test begins.
    std::unique_ptr<LauncherFixture> fx;
};

void tst_progresswindow::initTestCase()
{
    InitArtResources();
    LauncherState.AppTitle = u"Menu"_s;
}

void tst_progresswindow::init()
{
    fx = std::make_unique<LauncherFixture>();
    // LauncherState is global and the fixture has new folders for each test, so the paths are set
    // again before a window is loaded.
    LauncherState.AppFolder = fx->app;
    LauncherState.ScratchFolder = fx->scratch;
    // The real game-2 movie over 25 characters with letter codes.
    QFile::remove(fx->app + u"data/game2/typing02.swf"_s);
    // QFile::copy does not overwrite, which is why the fixture's own file is removed first.
    QVERIFY(QFile::copy(QStringLiteral(LUM_STAGE "/data/game2/typing02.swf"),
                        fx->app + u"data/game2/typing02.swf"_s));
    const QStringList chars = LauncherFixture::characters(25);
    fx->questionFile(2, chars);
    QList<CodeRow> rows;
    for (int i = 0; i < chars.size(); ++i)
        rows.append({chars.at(i), codeOf(i)});
    // The database holds the same characters as the question file, so a question drawn from it
    // finds its code.
    fx->database(u"lum_char.db"_s, u"Char"_s, rows);
    // The user's folders lie in the test's own home (main() points HOME there).
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    // Both folders are removed with everything in them. This relies on main() having moved HOME
    // first; with the real one it would delete the user's own documents.
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).removeRecursively();
    // One keeper serves the whole run, so it is set again here, after the folders with the former
    // history are gone.
    RoundKeeper::Instance().UseFile(QString());
}

void tst_progresswindow::cleanup()
{
    // deleteLater leaves the deletion to the event loop, so a window is not destroyed while it may
    // still be handling an event. The wait below runs that loop until the three windows report
    // that they are gone.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->hide();
        w->deleteLater();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain::Instance() && !frmSetGame::Instance() && !frmProgress::Instance(),
                             5000);
    RoundKeeper::Instance().UseFile(QString());
}

// Asks the page of the movie for its state. Without a player, or before the page has the function,
// the object is empty and its values read as "" or 0, so the callers can poll from the start.
QJsonObject tst_progresswindow::gameState()
{
    frmShowSwf* player = frmShowSwf::Instance();
    if (!player)
        return {};
    // The state crosses over as JSON text and is parsed here into an object.
    const QVariant v = player->swf->evaluateJavaScript(
        u"JSON.stringify(typeof gameState === 'function' ? gameState() : {})"_s, 5000);
    return QJsonDocument::fromJson(v.toString().toUtf8()).object();
}

// Plays a round from the menus to the result, leaving one question to time out and starting
// another with a wrong try, then follows these two marks through the store, the progress window
// and the CSV files.
void tst_progresswindow::playedRoundReachesProgressAndCsv()
{
    frmMain* main = frmMain::Load();
    main->ShowAt(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(main));
    tapKey(main, Qt::Key_1);
    QTRY_VERIFY(visibleMenu(u"frmSetGame"_s));
    tapKey(visibleMenu(u"frmSetGame"_s), Qt::Key_2);
    QTRY_VERIFY(visibleMenu(u"frmSetLang"_s));
    // Keypad 3 (mute): the preparation runs, then the player shows the movie.
    tapKey(visibleMenu(u"frmSetLang"_s), Qt::Key_3);
    QTRY_VERIFY_WITH_TIMEOUT(frmShowSwf::Instance() && frmShowSwf::Instance()->isVisible(), 20000);
    frmShowSwf* player = frmShowSwf::Instance();
    // A visible window does not mean that the movie has loaded, so keys wait until it reports its
    // start screen.
    QTRY_COMPARE_WITH_TIMEOUT(gameState().value(u"screen").toString(), u"start"_s, 20000);

    // The questions as the preparation drew them.
    QFile xml(QFileInfo(player->MoviePath).absolutePath() + u"/data/typing.xml"_s);
    QVERIFY(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    QStringList asked, answers;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"question") {
            asked << reader.attributes().value(u"qn"_s).toString();
            // An answer may list several codes parted by "|"; the first of them is the one typed.
            answers << reader.attributes().value(u"ans"_s).toString().section(u'|', 0, 0);
        }
    QCOMPARE(asked.size(), 20);

    // The web view takes its keys through a child widget, its focus proxy; keys sent to the view
    // itself may not reach the page.
    QWidget* keys =
        player->swf->view()->focusProxy() ? player->swf->view()->focusProxy() : player->swf->view();
    QTest::keyClick(keys, Qt::Key_Return);
    for (int i = 0; i < 20; ++i) {
        // The phase is checked as well because an empty state also reads as index 0. The limit has
        // to be longer than the time for one question, since the wait for i = 2 spans all of the
        // unanswered one.
        QTRY_VERIFY_WITH_TIMEOUT(gameState().value(u"questionIndex").toInt() == i &&
                                     gameState().value(u"phase").toString() == u"ask"_s,
                                 15000);
        if (i == 1)
            continue; // left to run out of time
        // The wrong try must not be the right code by chance, so "zy" stands in if the answer is
        // "zz".
        if (i == 0)
            QTest::keyClicks(keys, answers.at(0) == u"zz"_s ? u"zy"_s : u"zz"_s); // a wrong try first
        // The right code is typed after the movie has counted the error; otherwise its letters
        // could run into the wrong try.
        if (i == 0)
            QTRY_COMPARE_WITH_TIMEOUT(gameState().value(u"wrong").toInt(), 1, 5000);
        QTest::keyClicks(keys, answers.at(i));
    }
    QTRY_COMPARE_WITH_TIMEOUT(gameState().value(u"screen").toString(), u"result"_s, 20000);
    shot(u"1-result"_s);
    QList<RoundRecord> rounds;
    // The result screen can show before the round is stored, so the reading is repeated until one
    // round is there.
    QTRY_VERIFY2_WITH_TIMEOUT(RoundKeeper::Instance().Store().readRounds(rounds) && rounds.size() == 1,
                              qPrintable(RoundKeeper::Instance().Trouble()), 5000);
    QCOMPARE(rounds.at(0).game, 2);
    QCOMPARE(rounds.at(0).answers.size(), 20);
    QCOMPARE(rounds.at(0).missed, 1);
    QCOMPARE(rounds.at(0).answers.at(0).tries.size(), 1);

    // Esc leaves the game; keypad 9 goes back to the main menu, keypad 3 opens the progress window.
    QTest::keyClick(keys, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(visibleMenu(u"frmSetGame"_s), 10000);
    tapKey(visibleMenu(u"frmSetGame"_s), Qt::Key_9);
    QTRY_VERIFY(visibleMenu(u"frmMain"_s));
    tapKey(visibleMenu(u"frmMain"_s), Qt::Key_3);
    QTRY_VERIFY(visibleMenu(u"frmProgress"_s));
    auto* progress = frmProgress::Instance();
    QVERIFY(QTest::qWaitForWindowExposed(progress));
    // No game was chosen in this window; it opens on the one just played.
    QCOMPARE(progress->ShownGame(), 2);
    const QList<QAbstractSeries*> series = progress->chartView->chart()->series();
    QCOMPARE(series.size(), 2);
    QCOMPARE(static_cast<QLineSeries*>(series.at(0))->count(), 1);
    // One round gives one point, and the first line of the chart carries the accuracy.
    QCOMPARE(static_cast<QLineSeries*>(series.at(0))->at(0).y(), rounds.at(0).accuracy);
    // Both the question with the wrong try and the one that timed out belong among the missed
    // items.
    QVERIFY2(progress->lblMissed->text().contains(asked.at(0)) &&
                 progress->lblMissed->text().contains(asked.at(1)),
             qPrintable(progress->lblMissed->text()));
    QTest::qWait(300);
    shot(u"2-progress"_s);

    // Keypad 7 writes both files into the Documents folder and says where.
    BoxCatcher boxes;
    // The catcher is already running, since the box opens while this key is being handled.
    tapKey(progress, Qt::Key_7);
    QTRY_COMPARE(boxes.texts.size(), 1);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u"/"_s;
    const QDate today = QDate::currentDate();
    QVERIFY2(boxes.texts.at(0).contains(QDir::toNativeSeparators(documents) + RoundsCsvName(today)),
             qPrintable(boxes.texts.at(0)));
    const QStringList roundLines = csvLines(documents + RoundsCsvName(today));
    QCOMPARE(roundLines.size(), 2);
    // Game 2, no voice because the round was mute, finished, 20 questions, 19 right, 1 wrong try
    // and 1 out of time. The first question counts as right although it needed a second try.
    QVERIFY2(roundLines.at(1).contains(u",2,,是,20,19,1,1,"_s), qPrintable(roundLines.at(1)));
    const QStringList questionLines = csvLines(documents + AnswersCsvName(today));
    // The heading and one line for each of the twenty questions; the asked item is the fifth
    // field, number 4 counted from 0.
    QCOMPARE(questionLines.size(), 21);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(questionLines.at(i + 1).section(u',', 4, 4), asked.at(i));
    QVERIFY(questionLines.at(2).contains(u"逾時"_s));

    tapKey(progress, Qt::Key_9);
    QTRY_VERIFY(visibleMenu(u"frmMain"_s));
    QTest::qWait(300);
    shot(u"3-main-menu"_s);
}

void tst_progresswindow::damagedHistoryIsSaidOnce()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/progress.sqlite"_s;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // Bytes without an SQLite header, in the place where the keeper looks for its history.
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();

    // Two rounds arrive as the movie hands them over; neither can be kept.
    const QString report =
        u"{\"game\":2,\"finished\":true,\"questions\":1,\"right\":1,\"accuracy\":100,"
        u"\"items\":[{\"asked\":\"一\",\"answer\":\"m\",\"typed\":\"m\",\"result\":\"right\"}]}"_s;
    RoundKeeper& keeper = RoundKeeper::Instance();
    // No window is open yet, so the trouble is kept until TellTrouble is called with one.
    keeper.KeepRound(report);
    keeper.KeepRound(report);
    frmMain* main = frmMain::Load();
    main->ShowAt(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(main));
    BoxCatcher boxes;
    keeper.TellTrouble(main);
    // The second call has to stay silent, although two rounds were lost.
    keeper.TellTrouble(main);
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.at(0).contains(u"無法保存學習進度"_s) &&
                 boxes.texts.at(0).contains(u"not a database"_s),
             qPrintable(boxes.texts.at(0)));

    // The window still opens, empty, and the file is left as it was.
    tapKey(main, Qt::Key_3);
    QTRY_VERIFY(visibleMenu(u"frmProgress"_s));
    QCOMPARE(frmProgress::Instance()->History().games.at(1).rounds, 0);
    QTest::qWait(200);
    // Counted again after a pause and after opening the progress window, so a second box that came
    // late would be noticed.
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    QCOMPARE(damaged.readAll(), QByteArray(8192, 'x'));
}

void tst_progresswindow::whoIsPlayingKeepsHistoriesApart()
{
    const QString report = u"{\"game\":3,\"finished\":true,\"questions\":1,\"missed\":1,\"accuracy\":0,"
                           u"\"items\":[{\"asked\":\"中文\",\"answer\":\"lyk\",\"result\":\"missed\"}]}"_s;
    RoundKeeper& keeper = RoundKeeper::Instance();
    keeper.KeepRound(report); // played before anyone said who is playing: the account's
    frmProgress* progress = frmProgress::Load();
    progress->ShowAt(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(progress));
    QCOMPARE(progress->ShownGame(), 3);
    // Index 2 is game 3, the game in the report.
    QCOMPARE(progress->History().games.at(2).rounds, 1);

    // Keypad 1 asks who is playing; the answer is typed and confirmed.
    QTimer answer;
    // The dialog blocks the key handler that opens it, so the answer has to come from a timer that
    // is already running when the key is sent.
    connect(&answer, &QTimer::timeout, this, [] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            dialog->setTextValue(u"3A 12"_s);
            dialog->accept();
        }
    });
    answer.start(20);
    tapKey(progress, Qt::Key_1);
    QTRY_COMPARE(progress->lblLearner->text(), u"學習者：3A 12"_s);
    // The new learner starts with no rounds; the one kept before stays with the account.
    QCOMPARE(progress->History().games.at(2).rounds, 0);
    keeper.KeepRound(report);
    keeper.KeepRound(report);
    // These rounds did not come through the window, so it has to read the history again to show
    // them. The same report kept twice counts as two rounds.
    progress->Refresh();
    QCOMPARE(progress->History().games.at(2).rounds, 2);
    QString stored;
    // The name is read from the store and not from the window, which shows that it will be there
    // at the next start.
    QVERIFY(keeper.Store().readLearner(stored));
    QCOMPARE(stored, u"3A 12"_s);
}

// Written out instead of using a QTEST macro because the environment must be changed before the
// application exists and before a standard folder is looked up.
int main(int argc, char* argv[])
{
    // The learner's data and Documents folders lie in a home of the test's own.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    // If set, these would be used in place of the folders under HOME and lead the test back to the
    // user's real ones.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Menu"_s);
    // The tests close and hide windows as they go; without this, closing the last one would make
    // the application quit in the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    tst_progresswindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_progresswindow.moc"
