/*
 * Runs frmLoading::Loading with tasks that look at the busy window from inside, because the window
 * is there only while the call lasts. A test game window serves as the parent; its Export calls a
 * hook that records the look, and the checks follow once Loading has returned. Later tests hand in
 * real archive writes and reads as the task. The tests share the working folder and the current
 * game window in EditorState, so cleanup unloads the one and empties the other after each test.
 */
#include "games/gamewindow.h"
#include "gamewindowclose.h"
#include "shell/gamewindows.h"
#include "document/editorstate.h"
#include "shell/projectarchive.h"
#include "testgamewindow.h"
#include "ui/frmloading.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The busy window on a real X screen: how it looks while its task runs, and what it returns.
class TestFrmLoading : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

    // What the busy window looked like at the moment the game window's Export ran inside it.
    struct Look
    {
        // The flags start as false, so a look that was never taken, or was taken with no busy
        // window there, fails at the first check.
        bool present = false;
        bool visible = false;
        bool exposed = false;
        bool modal = false;
        bool activeModal = false;
        Qt::WindowFlags flags;
        QColor background;
        QSize size;
        QPoint centre;
        bool loadingShown = false;
        bool exportingShown = false;
        bool progressBarHidden = false;
        QSize pictureSize;
    };

    // Has to be called from within the task; with no busy window it returns a Look whose present
    // is false. The labels and the bar are found by object name, and a label that is missing
    // counts as not shown.
    static Look lookOfBusyWindow()
    {
        Look look;
        frmLoading* busy = frmLoading::Instance();
        if (!busy)
            return look;
        look.present = true;
        look.visible = busy->isVisible();
        // windowHandle() is null until the native window exists, so it is tested first. Being
        // exposed says more than isVisible(), which already holds once show() was called.
        look.exposed = busy->windowHandle() && busy->windowHandle()->isExposed();
        look.modal = busy->isModal();
        look.activeModal = QApplication::activeModalWidget() == busy;
        look.flags = busy->windowFlags();
        look.background = busy->palette().color(QPalette::Window);
        look.size = busy->size();
        look.centre = busy->frameGeometry().center();
        auto* loading = busy->findChild<QLabel*>(QStringLiteral("ImgLoading"));
        auto* exporting = busy->findChild<QLabel*>(QStringLiteral("ImgExporting"));
        look.loadingShown = loading && loading->isVisible();
        look.exportingShown = exporting && exporting->isVisible();
        look.pictureSize = exporting ? exporting->size() : QSize();
        auto* bar = busy->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
        // A missing bar gives false here and does not pass as hidden. The bar found by name must
        // also be the one that ProgressBar() hands out.
        look.progressBarHidden = bar && !bar->isVisible() && bar == busy->ProgressBar();
        return look;
    }

    // The cast holds because initTestCase registers TestGameWindow for games 1 to 5, so
    // LoadGameWindow has no other kind to make.
    TestGameWindow* startGame(int game)
    {
        auto* window = static_cast<TestGameWindow*>(LoadGameWindow(game));
        QDir().mkpath(EditorState.GameFolder);
        window->move(120, 80);
        window->show();
        // Waits for the window to be on screen, so that its frame geometry is settled before the
        // busy window is centred on it.
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("game window not shown");
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        EditorState.Reset(QString(), m_tmp.path() + QStringLiteral("/work/"), m_tmp.path());
        QVERIFY(QDir().mkpath(EditorState.WorkFolder));
        TestGameWindow::RegisterAll();
    }

    // The window goes before its folder, so no game is open on files that are being removed. The
    // folder is made again because the next test expects it to exist.
    void cleanup()
    {
        UnloadGameWindow();
        QDir(EditorState.WorkFolder).removeRecursively();
        QDir().mkpath(EditorState.WorkFolder);
    }

    void busyWindowWhileActionRuns_data()
    {
        QTest::addColumn<frmLoading::Picture>("picture");
        QTest::addColumn<bool>("loadingShown");
        QTest::addColumn<bool>("exportingShown");
        QTest::newRow("exportingPicture") << frmLoading::Picture::Exporting << false << true;
        QTest::newRow("loadingPicture") << frmLoading::Picture::Loading << true << false;
    }

    void busyWindowWhileActionRuns()
    {
        QFETCH(frmLoading::Picture, picture);
        QFETCH(bool, loadingShown);
        QFETCH(bool, exportingShown);
        TestGameWindow* window = startGame(2);
        Look look;
        // Export calls this hook, so it runs inside the task, while the busy window is up.
        window->duringExport = [&look] {
            look = lookOfBusyWindow();
            // With LUM_SHOT set the busy window stays up three seconds longer with events still
            // handled. The look has been taken by then, so the checks are the same either way.
            if (qEnvironmentVariableIsSet("LUM_SHOT"))
                QTest::qWait(3000);
        };
        // Export only records the folder it is given, so this path need not exist.
        const bool result = frmLoading::Loading(
            window, picture, [window] { return window->Export(QStringLiteral("/srv/out/單字練習區_001/")); });
        QVERIFY(result);
        QCOMPARE(window->exportedTo, QStringLiteral("/srv/out/單字練習區_001/"));
        QVERIFY(look.present);
        QVERIFY2(look.visible && look.exposed, "the work started before the busy window was on screen");
        QVERIFY(look.modal);
        QVERIFY(look.activeModal);
        QVERIFY(look.flags.testFlag(Qt::FramelessWindowHint));
        // Window types share bits, so testFlag(Qt::Tool) would hold for a splash screen too.
        // Masking out the type and comparing it whole leaves no such doubt.
        QVERIFY2((look.flags & Qt::WindowType_Mask) == Qt::Tool,
                 "the busy window would show on the task bar");
        QCOMPARE(look.background, QColor(224, 224, 224));
        QCOMPARE(look.pictureSize, QSize(255, 120));
        QCOMPARE(look.size, QSize(255, 120));
        // manhattanLength() adds the distances across and down. The 2 allows for one pixel of
        // rounding in each direction.
        QVERIFY((look.centre - window->frameGeometry().center()).manhattanLength() <= 2);
        QCOMPARE(look.loadingShown, loadingShown);
        QCOMPARE(look.exportingShown, exportingShown);
        QVERIFY(look.progressBarHidden);
        QVERIFY(!frmLoading::Instance());
    }

    void exportResultIsReturned_data()
    {
        QTest::addColumn<bool>("exportResult");
        QTest::newRow("exportSucceeds") << true;
        QTest::newRow("exportFails") << false;
    }

    // Both answers are tried, so a Loading that returned a constant would fail one of the rows.
    void exportResultIsReturned()
    {
        QFETCH(bool, exportResult);
        TestGameWindow* window = startGame(3);
        window->exportResult = exportResult;
        QCOMPARE(frmLoading::Loading(window, frmLoading::Picture::Exporting,
                                     [window] { return window->Export(QStringLiteral("/x/")); }),
                 exportResult);
        QCOMPARE(window->exportedTo, QStringLiteral("/x/"));
        QVERIFY(!frmLoading::Instance());
    }

    void taskRunsOnceAfterTheWindowIsShown()
    {
        TestGameWindow* window = startGame(1);
        int runs = 0;
        bool shownWhenRun = false;
        QVERIFY(frmLoading::Loading(window, frmLoading::Picture::Loading, [&] {
            ++runs;
            shownWhenRun = frmLoading::Instance() && frmLoading::Instance()->isVisible();
            return true;
        }));
        QCOMPARE(runs, 1);
        QVERIFY(shownWhenRun);
        QVERIFY(!frmLoading::Instance());
    }

    void missingTaskFails()
    {
        // A default-made Task holds nothing to call: the answer is false, and no busy window is
        // left behind.
        QVERIFY(!frmLoading::Loading(nullptr, frmLoading::Picture::Exporting, frmLoading::Task()));
        QVERIFY(!frmLoading::Instance());
    }

    void saveThenOpenThroughTheBusyWindow()
    {
        TestGameWindow* window = startGame(5);
        window->content = QStringLiteral("床前明月光");
        const QString archive = m_tmp.path() + QStringLiteral("/poem.lum");
        QVERIFY(frmLoading::Loading(window, frmLoading::Picture::Loading,
                                    [&] { return WriteProjectArchive(archive).ok; }));
        QVERIFY(QFileInfo(archive).isFile());
        // The window that holds the text is dropped, so the text compared below has to come from
        // the window that the read opens.
        UnloadGameWindow(window);
        QVERIFY(frmLoading::Loading(nullptr, frmLoading::Picture::Loading,
                                    [&] { return ReadProjectArchive(archive).ok; }));
        auto* opened = qobject_cast<TestGameWindow*>(EditorState.CurrentGameWindow.data());
        QVERIFY(opened);
        QCOMPARE(opened->Game(), 5);
        QCOMPARE(opened->content, QStringLiteral("床前明月光"));
        // Loading returns only a bool, so the task leaves its whole Result in this variable for
        // the check of the reason.
        Result missing;
        QVERIFY(!frmLoading::Loading(nullptr, frmLoading::Picture::Loading, [&] {
            missing = ReadProjectArchive(m_tmp.path() + QStringLiteral("/none.lum"));
            return missing.ok;
        }));
        QVERIFY(missing.error.contains(QStringLiteral("none.lum")));
    }

    void busyWindowKeepsPaintingWhileSaving()
    {
        TestGameWindow* window = startGame(2);
        // Random bytes hardly compress, so packing 12 MB of them keeps the task busy for a while.
        // The fixed seed gives the same bytes on each run.
        QByteArray noise(12 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(11);
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QFile big(EditorState.GameFolder + QStringLiteral("0001.wav"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(noise);
        big.close();
        // Each tick asks the busy window to repaint; only a running event loop lets the paints happen.
        int paints = 0;
        struct PaintCounter : QObject
        {
            int* count;
            explicit PaintCounter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    ++*count;
                // Returning false lets the paint event go on to the busy window; the filter only
                // counts.
                return false;
            }
        } counter(&paints);
        QTimer ticker;
        ticker.setInterval(5);
        bool watching = false;
        connect(&ticker, &QTimer::timeout, [&] {
            // The ticker starts before Loading has made its window, so early ticks may find none.
            // The filter is installed at the first tick that does.
            if (frmLoading* busy = frmLoading::Instance()) {
                if (!watching) {
                    busy->installEventFilter(&counter);
                    watching = true;
                }
                busy->update();
            }
        });
        ticker.start();
        const QString archive = m_tmp.path() + QStringLiteral("/big.lum");
        QVERIFY(frmLoading::Loading(window, frmLoading::Picture::Loading,
                                    [&] { return WriteProjectArchive(archive).ok; }));
        ticker.stop();
        // Showing the window can paint it once or so without any tick, hence more than two are
        // asked for.
        QVERIFY2(paints > 2, qPrintable(QStringLiteral("only %1 paints while saving").arg(paints)));
    }
};

QTEST_MAIN(TestFrmLoading)
#include "tst_frmloading.moc"
