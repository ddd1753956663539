// The right-click guard on the players of a host window, with real input events on the render widgets.
#include "player/modswfrightclick.h"
#include "playertest.h"

#include <QCursor>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// Page script that turns input events into commands the log can read. DOM button numbers are 0 for
// left and 2 for right, so a left press is logged as "down|0" and a right one as "down|2".
const QByteArray kReporter =
    "document.addEventListener('mousedown', function (e) { fscommand('down', String(e.button)); });"
    "document.addEventListener('contextmenu', function (e) { fscommand('contextmenu', ''); });"
    "document.addEventListener('keydown', function (e) { fscommand('key', e.key); });";

// The widget that really receives the player's mouse input.
QWidget* renderWidget(MoviePlayer* player)
{
    QWidget* w = player->view()->focusProxy();
    return w ? w : player->view();
}

// Sends the press and release straight to the widget from inside the process, so neither the
// pointer's position nor the window system plays a part.
void click(MoviePlayer* player, Qt::MouseButton button)
{
    QWidget* w = renderWidget(player);
    QTest::mouseClick(w, button, Qt::NoModifier, w->rect().center());
}

// Popups can be stacked, and closing the top one makes the next one active, so this repeats until
// none is left.
void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

class TestRightClick : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Written once in initTestCase and then loaded by each host, so makeHost depends on that step
    // having passed.
    QString m_movie;

    // A host window with `count` players, each playing the reporting movie.
    struct Host
    {
        QWidget window;
        // Plain pointers that own nothing: adding a player to the layout makes it a child of the
        // window, which deletes it when the host goes.
        QList<MoviePlayer*> players;
    };
    // Returns null if a movie fails to load or the window does not appear, so callers check the
    // result first. With load set to false the players stay without a movie and the test loads it
    // itself.
    std::unique_ptr<Host> makeHost(int count, bool load = true)
    {
        auto host = std::make_unique<Host>();
        auto* layout = new QVBoxLayout(&host->window);
        for (int i = 0; i < count; ++i) {
            auto* p = new MoviePlayer;
            // Keeps a clickable area for each player even when seven share one window.
            p->setMinimumHeight(60);
            layout->addWidget(p);
            host->players << p;
            if (load)
                p->setMovie(m_movie);
        }
        // Allows 80 pixels for each player, so seven give a height of 560; qMax keeps the height
        // above zero for a count of 0.
        host->window.resize(400, 80 * qMax(count, 1));
        host->window.show();
        // The waiting is a separate loop after all movies have been started, so they can load side
        // by side.
        if (load)
            for (MoviePlayer* p : host->players)
                if (!p->waitForLoaded())
                    return nullptr;
        if (!QTest::qWaitForWindowExposed(&host->window))
            return nullptr;
        return host;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_movie = m_dir.filePath(QStringLiteral("report.swf"));
        QVERIFY(writeBytes(m_movie, moviePage(kReporter, "<p>movie</p>")));
    }
    // Runs after each test and each data row, even one that failed halfway. The slots belong to
    // the whole process and not to a host, so a hook or an open menu left behind would disturb the
    // next test.
    void cleanup()
    {
        closePopups();
        UnhookFlashWindows(0, -1);
    }

    void rightClickIsSwallowedUntilUnhooked()
    {
        auto host = makeHost(1);
        QVERIFY(host);
        MoviePlayer* player = host->players.first();
        CommandLog log(player);

        HookFlashWindows(&host->window, 0, -1);
        // The slot holds the player's web view, neither the MoviePlayer around it nor the inner
        // widget that receives the clicks.
        QCOMPARE(FlashWindowInSlot(0), static_cast<QWidget*>(player->view()));
        click(player, Qt::RightButton);
        // Left clicks and keys still reach the movie. The movie sees input in order, so once the left
        // click has arrived, anything of the right click would have arrived before it.
        click(player, Qt::LeftButton);
        QCOMPARE(log.waitFor(u"down"_s), QStringLiteral("0"));
        // The whole log is compared, so a "down|2" or a "contextmenu|" from the right click would
        // make this fail.
        QCOMPARE(log.entries(), QStringList{u"down|0"_s});
        QVERIFY(!QApplication::activePopupWidget());
        renderWidget(player)->setFocus();
        QTest::keyClick(renderWidget(player), Qt::Key_A);
        QCOMPARE(log.waitFor(u"key"_s), QStringLiteral("a"));

        UnhookFlashWindows(0, -1);
        QCOMPARE(FlashWindowInSlot(0), nullptr);
        // Drops the earlier "down|0", so that the wait below is answered by the right click and
        // not by the old entry.
        log.clear();
        click(player, Qt::RightButton);
        QCOMPARE(log.waitFor(u"down"_s), QStringLiteral("2"));
        QVERIFY(!log.waitFor(u"contextmenu"_s).isNull());
        // The menu opens some time after the page has seen the event, so this keeps the event loop
        // running until it is there. cleanup() closes it.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()), 5000);
    }

    // Here the clicks come from the X server through xdotool and take the route of a real mouse,
    // which the events made by QTest skip. It needs an X display and xdotool on the path; without
    // the tool the test fails and is not skipped.
    void rightClickThroughTheXServer()
    {
        auto host = makeHost(1);
        QVERIFY(host);
        MoviePlayer* player = host->players.first();
        host->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&host->window));
        HookFlashWindows(&host->window, 0, -1);
        CommandLog log(player);
        const QPoint at = renderWidget(player)->mapToGlobal(renderWidget(player)->rect().center());
        QVERIFY(QProcess::execute(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, QString::number(at.x()),
                                                 QString::number(at.y())}) == 0);
        // The clicks land wherever the pointer is, so the test goes on once Qt reports it at the
        // target.
        QTRY_COMPARE(QCursor::pos(), at);
        auto xclick = [](const char* button) {
            return QProcess::execute(u"xdotool"_s, {u"click"_s, QString::fromLatin1(button)}) == 0;
        };
        // X numbers its buttons from 1, so 3 is the right button and 1 the left. The page reports
        // the same two as 2 and 0.
        QVERIFY(xclick("3"));
        QVERIFY(xclick("1"));
        // In order: the left button's press comes after anything of the right one.
        QCOMPARE(log.waitFor(u"down"_s), QStringLiteral("0"));
        QCOMPARE(log.entries(), QStringList{u"down|0"_s});
        QVERIFY(!QApplication::activePopupWidget());

        UnhookFlashWindows(0, -1);
        log.clear();
        // The pointer has not moved since, so this click lands on the same spot as the guarded
        // one.
        QVERIFY(xclick("3"));
        QCOMPARE(log.waitFor(u"down"_s), QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()), 5000);
    }

    // The hook is set while the player has no movie yet. The guard has to hold for whichever inner
    // widget takes the input once the page has loaded.
    void hookingBeforeTheMovieLoadsStillGuards()
    {
        auto host = makeHost(1, false);
        MoviePlayer* player = host->players.first();
        HookFlashWindows(&host->window, 0, -1);
        CommandLog log(player);
        player->setMovie(m_movie);
        QVERIFY(player->waitForLoaded());
        click(player, Qt::RightButton);
        click(player, Qt::LeftButton);
        QCOMPARE(log.waitFor(u"down"_s), QStringLiteral("0"));
        QCOMPARE(log.entries(), QStringList{u"down|0"_s});
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Hooking a window that has no players must neither empty slot 0 nor lift the guard on the
    // player already in it.
    void hostWithoutPlayersChangesNothing()
    {
        auto host = makeHost(1);
        QVERIFY(host);
        HookFlashWindows(&host->window, 0, -1);
        QWidget empty;
        empty.show();
        HookFlashWindows(&empty, 0, -1);
        QCOMPARE(FlashWindowInSlot(0), static_cast<QWidget*>(host->players.first()->view()));
        for (int slot = 1; slot < 6; ++slot)
            QCOMPARE(FlashWindowInSlot(slot), nullptr);
        CommandLog log(host->players.first());
        click(host->players.first(), Qt::RightButton);
        // A left click behind it shows when the movie has had its input: only that one arrived.
        click(host->players.first(), Qt::LeftButton);
        QCOMPARE(log.waitFor(u"down"_s), QStringLiteral("0"));
        QCOMPARE(log.entries(), QStringList{u"down|0"_s});
    }

    void slotRanges_data()
    {
        QTest::addColumn<int>("players");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // In the second row the range is slots 4 to 5, so player 0 goes to slot 4 and player 1 to
        // slot 5. With seven players the six slots are used up, and player 6 gets none.
        QTest::addColumn<QList<int>>("hookedPlayers"); // index of the player in each slot 0..5, -1 free
        QTest::newRow("-1 means up to slot 5") << 2 << 0 << -1 << QList<int>{0, 1, -1, -1, -1, -1};
        QTest::newRow("starting at slot 4") << 2 << 4 << -1 << QList<int>{-1, -1, -1, -1, 0, 1};
        QTest::newRow("one slot only") << 2 << 0 << 0 << QList<int>{0, -1, -1, -1, -1, -1};
        QTest::newRow("seventh player left alone") << 7 << 0 << -1 << QList<int>{0, 1, 2, 3, 4, 5};
    }
    void slotRanges()
    {
        QFETCH(int, players);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QList<int>, hookedPlayers);
        auto host = makeHost(players);
        QVERIFY(host);
        HookFlashWindows(&host->window, first, last);
        QList<int> inSlots;
        for (int slot = 0; slot < 6; ++slot) {
            QWidget* w = FlashWindowInSlot(slot);
            // Stays -1 for an empty slot, which is also how the rows write a free one.
            int index = -1;
            for (int i = 0; i < host->players.size(); ++i)
                if (host->players[i]->view() == w)
                    index = i;
            inSlots << index;
        }
        QCOMPARE(inSlots, hookedPlayers);
        // Every player in a slot is guarded; every other one still gets its right clicks.
        for (int i = 0; i < host->players.size(); ++i) {
            MoviePlayer* p = host->players[i];
            CommandLog log(p);
            click(p, Qt::RightButton);
            // A player without a guard may open its menu, and an open popup would take the mouse
            // input meant for the next player.
            closePopups();
            // A swallowed click shows itself by nothing arriving, so each guarded player costs the
            // full 1.5 seconds, about nine for the row of seven.
            const bool reached = !log.waitFor(u"down"_s, 1500).isNull();
            // Closed a second time because the menu can appear after the press has already been
            // logged.
            closePopups();
            // For the row of seven, player 6 is missing from the list, so its click must arrive;
            // players 0 to 5 are listed, so theirs must not.
            QCOMPARE(reached, !hookedPlayers.contains(i));
        }
    }

    // The host is destroyed at the end of the inner scope while still hooked. Its slot must then
    // read as null instead of pointing to the deleted view.
    void destroyedHostLeavesNoDanglingSlot()
    {
        {
            auto host = makeHost(1);
            QVERIFY(host);
            HookFlashWindows(&host->window, 0, -1);
            QVERIFY(FlashWindowInSlot(0));
        }
        QCOMPARE(FlashWindowInSlot(0), nullptr);
        UnhookFlashWindows(0, -1); // nothing left to give back
        // A slot emptied by its player's destruction must be usable again, so the next host's
        // first player has to land in slot 0.
        auto next = makeHost(1);
        QVERIFY(next);
        HookFlashWindows(&next->window, 0, -1);
        QCOMPARE(FlashWindowInSlot(0), static_cast<QWidget*>(next->players.first()->view()));
    }
};

LUM_PLAYER_TEST_MAIN(TestRightClick)
#include "tst_rightclick.moc"
