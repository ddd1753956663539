/*
 * Checks the windows that show movies and pages: the game player, the opening and the help. The
 * fixture writes small movies whose script calls fscommand(), and the tests watch how the launcher
 * answers: leaving a game brings back the game choice, the end of the opening or a key brings up
 * the main menu, and closing the help uncovers the menu. Each new window must take the place of
 * the one before it and exist only once. init() points the launcher at fresh folders and cleanup()
 * removes the windows, so tests do not depend on each other's.
 */
#include "launcherfixture.h"
#include "menus/frmmain.h"
#include "menus/frmsetgame.h"
#include "play/frmshowswf.h"
#include "player/frmhelp.h"
#include "player/movieplayer.h"
#include "preparation/launcherstate.h"
#include "shell/frmopening.h"
#include "ui/hotbutton.h"

#include <lumart.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// Counts windows by object name whether shown or hidden, so a duplicate that never became visible
// is found too.
int loadedWindows(const QString& name)
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == name;
    return n;
}

// A web view may pass the keyboard focus on to a widget inside it, so a descendant with the focus
// counts as well as the view itself.
bool hasFocusInside(QWidget* view)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == view || view->isAncestorOf(focus));
}

} // namespace

class tst_launcherplayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void quitReturnsToTheGameChoice_data();
    void quitReturnsToTheGameChoice();
    void closeButtonReturnsToTheGameChoice();
    void movieHasTheKeyboardAtOnce();
    void openingEndShowsTheMainMenuAfterTwoSeconds();
    void clickDuringTheWaitShowsTheMainMenuOnce();
    void aKeyDuringTheOpeningShowsTheMainMenuAtOnce_data();
    void aKeyDuringTheOpeningShowsTheMainMenuAtOnce();
    void helpShowsThePageInAWindowOfTheLauncher();

private:
    std::unique_ptr<LauncherFixture> fx;
};

void tst_launcherplayer::initTestCase()
{
    InitArtResources();
    LauncherState.AppTitle = u"Menu"_s;
}

void tst_launcherplayer::init()
{
    fx = std::make_unique<LauncherFixture>();
    LauncherState.AppFolder = fx->app;
    LauncherState.ScratchFolder = fx->scratch;
}

void tst_launcherplayer::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->hide();
        w->deleteLater();
    }
    // Lets the event loop carry out the deletions asked for above before the next test loads its
    // windows.
    QTest::qWait(100);
}

// The command name is to be recognised in any mixture of upper and lower case.
void tst_launcherplayer::quitReturnsToTheGameChoice_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addRow("QUIT") << QByteArray("QUIT");
    QTest::addRow("quit in lower case") << QByteArray("quit");
    QTest::addRow("Quit in mixed case") << QByteArray("Quit");
}

void tst_launcherplayer::quitReturnsToTheGameChoice()
{
    QFETCH(QByteArray, command);
    const QString movie = fx->scratch + u"game001/start.swf"_s;
    QDir().mkpath(fx->scratch + u"game001"_s);
    {
        // The block ends the life of the file object, which closes and flushes the file before the
        // player reads it.
        QFile f(movie);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script sends OTHER before the quit command, so an unknown command comes first and
        // must not stop the player from obeying the next one. The 300 ms delay lets the window
        // come up before it is told to quit.
        f.write(LauncherFixture::movie(2, "addEventListener('load', function () { setTimeout(function () {"
                                          " fscommand('OTHER', 'x'); fscommand('" +
                                              command + "', ''); }, 300); });"));
    }
    frmShowSwf* player = frmShowSwf::Load(movie, 2);
    QCOMPARE(player->windowTitle(), u"Game2"_s);
    QCOMPARE(player->size(), QSize(1024, 768));
    // The button is 21 pixels square and stands 3 pixels from the top and right edges: 1024 - 21 -
    // 3 = 1000.
    QCOMPARE(player->btnExit->geometry(), QRect(1024 - 21 - 3, 3, 21, 21));
    QCOMPARE(player->btnExit->toolTip(), u"離開"_s);
    player->move(200, 100);
    player->show();
    QPointer<frmShowSwf> watch(player);
    QTRY_VERIFY_WITH_TIMEOUT(frmSetGame::Instance() && frmSetGame::Instance()->isVisible(), 15000);
    QCOMPARE(frmSetGame::Instance()->pos(), QPoint(200, 100));
    QTRY_VERIFY(!watch);
    QCOMPARE(loadedWindows(u"frmSetGame"_s), 1);
}

void tst_launcherplayer::closeButtonReturnsToTheGameChoice()
{
    // A movie that cannot be loaded leaves the close button working.
    frmShowSwf* player = frmShowSwf::Load(fx->scratch + u"game009/start.swf"_s, 5);
    player->move(10, 20);
    player->show();
    QVERIFY(QTest::qWaitForWindowExposed(player));
    QVERIFY(!player->swf->waitForLoaded());
    QVERIFY(player->btnExit->isVisible());
    QTest::mouseClick(player->btnExit, Qt::LeftButton);
    QTRY_VERIFY(frmSetGame::Instance() && frmSetGame::Instance()->isVisible());
    QCOMPARE(frmSetGame::Instance()->pos(), QPoint(10, 20));
    QTRY_VERIFY(!frmShowSwf::Instance());
}

void tst_launcherplayer::movieHasTheKeyboardAtOnce()
{
    const QString movie = fx->scratch + u"game001/start.swf"_s;
    QDir().mkpath(fx->scratch + u"game001"_s);
    {
        QFile f(movie);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(LauncherFixture::movie(
            2, "addEventListener('keydown', function (e) { fscommand('KEY', e.key); });"));
    }
    frmShowSwf* player = frmShowSwf::Load(movie, 2);
    // Attached before the movie has loaded, so that no command is missed.
    QSignalSpy commands(player->swf, &MoviePlayer::FSCommand);
    QVERIFY(player->swf->waitForLoaded());
    player->show();
    // Waits for the window to be active, not just exposed, because only an active window has the
    // keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(player));
    // A game that plays has its own close button; the player's does not lie over it.
    QVERIFY(player->btnExit->isHidden());
    QTRY_VERIFY(hasFocusInside(player->swf->view()));
    // Typed without any click: the key goes to the window with the focus, as the window system does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTRY_VERIFY(!commands.isEmpty());
    // The script reports the key the page received, so this proves that the key went all the way
    // into the movie.
    QCOMPARE(commands.first().at(0).toString(), u"KEY"_s);
    QCOMPARE(commands.first().at(1).toString(), u"a"_s);
}

void tst_launcherplayer::openingEndShowsTheMainMenuAfterTwoSeconds()
{
    fx->write(u"opening.swf"_s,
              LauncherFixture::movie(0, "addEventListener('load', function () { fscommand('end', ''); });"));
    QElapsedTimer clock;
    clock.start();
    frmOpening* opening = frmOpening::Load();
    opening->show();
    QVERIFY(QTest::qWaitForWindowExposed(opening));
    const QPoint place = opening->pos();
    // A running Timer1 shows that the movie's end was noticed. The main menu is accepted as well,
    // in case the timer ran out between two looks.
    QTRY_VERIFY_WITH_TIMEOUT(opening->Timer1->isActive() || frmMain::Instance(), 15000);
    const qint64 ended = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(frmMain::Instance() && frmMain::Instance()->isVisible(), 5000);
    // The start is noted only when polling sees the timer running, a little after it began, so
    // slightly less than the full 2000 ms is allowed.
    QVERIFY(clock.elapsed() - ended >= 1900);
    QCOMPARE(frmMain::Instance()->pos(), place);
    QTRY_VERIFY(!frmOpening::Instance());
}

void tst_launcherplayer::clickDuringTheWaitShowsTheMainMenuOnce()
{
    // END starts the two-second wait and LEFTCLICK follows 300 ms later, within it. The click
    // brings up the main menu, and the timer must not bring up another.
    fx->write(u"opening.swf"_s, LauncherFixture::movie(
                                    0, "addEventListener('load', function () { fscommand('END', '');"
                                       " setTimeout(function () { fscommand('LEFTCLICK', ''); }, 300); });"));
    frmOpening* opening = frmOpening::Load();
    opening->show();
    QTRY_VERIFY_WITH_TIMEOUT(frmMain::Instance() && frmMain::Instance()->isVisible(), 15000);
    QPointer<frmMain> first(frmMain::Instance());
    // Past the 2000 ms of the timer: still the one main menu.
    QTest::qWait(2500);
    // Still set only if the menu that came first was not deleted and replaced when the timer's
    // time was over.
    QVERIFY(first);
    QCOMPARE(loadedWindows(u"frmMain"_s), 1);
    QVERIFY(!frmOpening::Instance());
}

void tst_launcherplayer::aKeyDuringTheOpeningShowsTheMainMenuAtOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("keypad_digit") << int(Qt::Key_1) << int(Qt::KeypadModifier);
    QTest::newRow("keypad_enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0;
    QTest::newRow("space") << int(Qt::Key_Space) << 0;
}

// A movie that never ends nor reports anything: the key alone skips it, wherever the focus is.
void tst_launcherplayer::aKeyDuringTheOpeningShowsTheMainMenuAtOnce()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // Without a script the movie sends no command, so nothing but the key can end the opening.
    fx->write(u"opening.swf"_s, LauncherFixture::movie(0));
    frmOpening* opening = frmOpening::Load();
    opening->show();
    QVERIFY(QTest::qWaitForWindowExposed(opening));
    QVERIFY(opening->swf->waitForLoaded());
    const QPoint place = opening->pos();
    // Keys normally go to the widget with the focus, often the movie's view; the window itself is
    // used when nothing has the focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : opening;
    QElapsedTimer clock;
    clock.start();
    QTest::keyPress(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(frmMain::Instance() && frmMain::Instance()->isVisible());
    // The limit lies below the 2000 ms wait that follows a movie's end, so a menu that came by way
    // of that wait would fail here.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(frmMain::Instance()->pos(), place);
    QTRY_VERIFY(!frmOpening::Instance());
    // The key that skipped the opening does not also choose in the main menu when it is let go.
    QTest::keyRelease(frmMain::Instance(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!frmSetGame::Instance() || !frmSetGame::Instance()->isVisible());
    QCOMPARE(loadedWindows(u"frmMain"_s), 1);
}

void tst_launcherplayer::helpShowsThePageInAWindowOfTheLauncher()
{
    fx->write(u"help/help.htm"_s, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>遊戲翠嵐說明</title>"
                                  "</head><body>說明</body></html>");
    frmMain* menu = frmMain::Load();
    menu->show();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu->findChild<HotButton*>(u"btnHelp"_s), Qt::LeftButton);
    QTRY_VERIFY(frmHelp::Instance() && frmHelp::Instance()->isVisible());
    // The page loads after the window is shown, so its title is awaited; the title proves that the
    // help file from the launcher's folder was read.
    QTRY_COMPARE(frmHelp::Instance()->view->title(), u"遊戲翠嵐說明"_s);
    // The help covers the menu exactly, while the menu stays open behind it.
    QCOMPARE(frmHelp::Instance()->geometry(), menu->geometry());
    // The way back: the help goes and the menu is there as it was.
    frmHelp::Instance()->btnClose->click();
    QTRY_VERIFY(!frmHelp::Instance());
    QVERIFY(menu->isVisible());
}

int main(int argc, char* argv[])
{
    // Needed by Qt WebEngine and only effective if set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The launcher may have no visible window while one replaces another, and that must not end
    // the test run.
    QApplication::setQuitOnLastWindowClosed(false);
    tst_launcherplayer test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_launcherplayer.moc"
