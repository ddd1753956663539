#include "launcherfixture.h"
#include "menus/frmmain.h"
#include "menus/frmsetgame.h"
#include "play/frmshowswf.h"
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
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

int loadedWindows(const QString& name)
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == name;
    return n;
}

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
    QTest::qWait(100);
}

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
        QFile f(movie);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(LauncherFixture::movie(2, "addEventListener('load', function () { setTimeout(function () {"
                                          " fscommand('OTHER', 'x'); fscommand('" +
                                              command + "', ''); }, 300); });"));
    }
    frmShowSwf* player = frmShowSwf::Load(movie, 2);
    QCOMPARE(player->windowTitle(), u"Game2"_s);
    QCOMPARE(player->size(), QSize(1024, 768));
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
    QSignalSpy commands(player->swf, &MoviePlayer::FSCommand);
    QVERIFY(player->swf->waitForLoaded());
    player->show();
    QVERIFY(QTest::qWaitForWindowActive(player));
    QTRY_VERIFY(hasFocusInside(player->swf->view()));
    // Typed without any click: the key goes to the window with the focus, as the window system does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTRY_VERIFY(!commands.isEmpty());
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
    QTRY_VERIFY_WITH_TIMEOUT(opening->Timer1->isActive() || frmMain::Instance(), 15000);
    const qint64 ended = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(frmMain::Instance() && frmMain::Instance()->isVisible(), 5000);
    QVERIFY(clock.elapsed() - ended >= 1900);
    QCOMPARE(frmMain::Instance()->pos(), place);
    QTRY_VERIFY(!frmOpening::Instance());
}

void tst_launcherplayer::clickDuringTheWaitShowsTheMainMenuOnce()
{
    fx->write(u"opening.swf"_s, LauncherFixture::movie(
                                    0, "addEventListener('load', function () { fscommand('END', '');"
                                       " setTimeout(function () { fscommand('LEFTCLICK', ''); }, 300); });"));
    frmOpening* opening = frmOpening::Load();
    opening->show();
    QTRY_VERIFY_WITH_TIMEOUT(frmMain::Instance() && frmMain::Instance()->isVisible(), 15000);
    QPointer<frmMain> first(frmMain::Instance());
    // Past the 2000 ms of the timer: still the one main menu.
    QTest::qWait(2500);
    QVERIFY(first);
    QCOMPARE(loadedWindows(u"frmMain"_s), 1);
    QVERIFY(!frmOpening::Instance());
}

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tst_launcherplayer test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_launcherplayer.moc"
