// The editor's main window on a real X screen: layout, artwork, game start, open, help, close and
// dragging by the background.
#include "core/modfso.h"
#include "document/editorstate.h"
#include "games/gamewindow.h"
#include "modaldriver.h"
#include "shell/frmmain.h"
#include "ui/hotbutton.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Receives the pages the main window asks the system to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Must stay a slot, because QDesktopServices calls it by its name, "open".
    void open(const QUrl& url) { urls << url; }
};

// Each test starts from an empty work folder made by init(), shows the window through ShownMain()
// and drives it with synthetic mouse events. Results are read from the widgets, from the shared
// EditorState and from the disk. Since EditorState and the window instances outlive a single test,
// cleanup() has to put them back.
class tst_MainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    UrlCatcher catcher;

    static QStringList Entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // Returns null instead of checking here, because QVERIFY contains a plain return and does not
    // fit a function with a result. Callers must therefore check the pointer before using it.
    static frmMain* ShownMain()
    {
        frmMain* main = frmMain::Load();
        main->show();
        if (!QTest::qWaitForWindowExposed(main))
            return nullptr;
        return main;
    }

    // The help window as the teacher meets it: the editor's web module makes it when help is first asked for.
    static QDialog* HelpWindow()
    {
        // The test holds no pointer to this window, so it is looked up by object name among the
        // top-level widgets. Null means it was not made yet or has been destroyed; a hidden one is
        // still found.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("frmHelp"))
                return qobject_cast<QDialog*>(w);
        return nullptr;
    }

    // Gives null when no descendant has both this name and this type.
    template <typename T> static T* Child(QWidget* window, const QString& name)
    {
        return window->findChild<T*>(name);
    }

    // Closes whatever modal window comes up next, as a teacher pressing Cancel or OK would.
    static void DismissNextModal(QString* seenText)
    {
        // Call this before the click that brings up the modal window, since the click may not
        // return while that window is open. The string behind seenText must live until the handler
        // has run.
        ModalDriver::handleNext([seenText](QWidget* modal) {
            // A message box is a QDialog too, so its text is read first and the reject below then
            // applies to it as well. For other windows seenText stays untouched.
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                *seenText = box->text();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
    }

    // Moves the pointer onto the button before pressing, as a real mouse would. The button may
    // lead to its window being closed, so callers should not use it after the click unless the
    // window is known to stay.
    static void Click(HotButton* button)
    {
        const QPoint centre = button->rect().center();
        QTest::mouseMove(button, centre);
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, centre);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        EditorState.Reset(QStringLiteral(LUM_STAGE "/LUMcreator"), tmp.path() + QStringLiteral("/work"),
                          tmp.path());
        // From here on, file links passed to QDesktopServices::openUrl land in the catcher and no
        // desktop program is started. That makes "nothing was handed over" something a test can
        // check.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    }

    // Runs before every data row as well, so the rows of startGame do not see each other's
    // folders.
    void init()
    {
        QDir(EditorState.WorkFolder).removeRecursively();
        QVERIFY(QDir().mkpath(EditorState.WorkFolder));
        catcher.urls.clear();
    }

    // Runs after a failed test too, so windows that an aborted test left open do not leak into the
    // next one.
    void cleanup()
    {
        if (GameWindow* game = EditorState.CurrentGameWindow)
            game->Unload();
        if (frmMain* main = frmMain::Instance())
            main->Unload();
        // Objects released with deleteLater() normally wait for the event loop; sending these
        // events destroys them now, before the next test looks for windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Undoes the change made by missingHelpIsReported, which would otherwise break later help
        // tests.
        EditorState.AppFolder = QStringLiteral(LUM_STAGE "/LUMcreator/");
    }

    void windowIsBorderlessCentredAndCaptioned()
    {
        frmMain* main = ShownMain();
        QVERIFY(main);
        QCOMPARE(main->size(), QSize(1024, 768));
        QVERIFY(main->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(main->windowTitle(), QStringLiteral("遊戲翠嵐　自定考測題目工具"));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // One pixel of tolerance covers integer rounding: on a screen 1281 wide the centre is 640,
        // while a window placed at 128 has its centre at 639.
        QVERIFY(qAbs(main->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(main->geometry().center().y() - screen.center().y()) <= 1);
        auto* background = Child<QLabel>(main, QStringLiteral("ImgBg"));
        QVERIFY(background);
        QCOMPARE(background->geometry(), QRect(0, 0, 1024, 768));
        QCOMPARE(background->pixmap().size(), QSize(1024, 768));
        auto* drag = Child<QWidget>(main, QStringLiteral("lblDrag"));
        QVERIFY(drag);
        QCOMPARE(drag->geometry(), QRect(0, 0, 1024, 768));
        // The background between the buttons belongs to the drag strip.
        QCOMPARE(main->childAt(20, 400), drag);
        // This point lies in the gap between btnGame2, which ends at x = 601, and btnGame3, which
        // starts at 724.
        QCOMPARE(main->childAt(610, 300), drag);
    }

    void buttonPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("btnGame1 at 118,157") << "btnGame1" << QRect(118, 157, 179, 187) << QString();
        QTest::newRow("btnGame2 at 422,157") << "btnGame2" << QRect(422, 157, 179, 187) << QString();
        QTest::newRow("btnGame3 at 724,157") << "btnGame3" << QRect(724, 157, 179, 187) << QString();
        QTest::newRow("btnGame4 at 117,405") << "btnGame4" << QRect(117, 405, 179, 187) << QString();
        QTest::newRow("btnGame5 at 422,405") << "btnGame5" << QRect(422, 405, 179, 187) << QString();
        QTest::newRow("btnOpen at 724,405") << "btnOpen" << QRect(724, 405, 179, 187) << QString();
        QTest::newRow("btnHelp with tooltip")
            << "btnHelp" << QRect(941, 25, 22, 22) << QStringLiteral("說明");
        QTest::newRow("btnClose with tooltip")
            << "btnClose" << QRect(971, 25, 22, 22) << QStringLiteral("關閉");
    }
    void buttonPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, toolTip);
        frmMain* main = ShownMain();
        QVERIFY(main);
        auto* button = Child<HotButton>(main, name);
        QVERIFY(button);
        QCOMPARE(button->geometry(), geometry);
        QCOMPARE(button->toolTip(), toolTip);
        QVERIFY(button->isVisible());
        // The drag strip covers the whole window, so the button must be stacked above it or it
        // would never receive a click.
        QCOMPARE(main->childAt(geometry.center()), button);
        // Four drawn faces of the button's size, each one different.
        const QList<QPixmap> faces{button->PictureNormal(), button->PictureHot(), button->PictureDown(),
                                   button->PictureDisabled()};
        for (const QPixmap& face : faces)
            QCOMPARE(face.size(), geometry.size());
        // Compares every pair once, six in all. Pixmaps have no equality of their own, hence the
        // conversion to images.
        for (int i = 0; i < faces.size(); ++i)
            for (int j = i + 1; j < faces.size(); ++j)
                QVERIFY(faces[i].toImage() != faces[j].toImage());
    }

    void hoverAndPressShowTheDrawnFaces()
    {
        frmMain* main = ShownMain();
        QVERIFY(main);
        auto* button = Child<HotButton>(main, QStringLiteral("btnGame2"));
        QTest::mouseMove(button, QPoint(90, 90));
        // Waits for the face, since the hover may reach the button only through the event loop.
        QTRY_COMPARE(button->CurrentFace(), HotButton::FaceHot);
        QCOMPARE(button->CurrentPicture().toImage(), button->PictureHot().toImage());
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(90, 90));
        QCOMPARE(button->CurrentFace(), HotButton::FaceDown);
        // Released outside: no game starts.
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-50, 90));
        // The press was on the button but the release at x = -50 was not, so the face must go back
        // to normal without counting as a click.
        QCOMPARE(button->CurrentFace(), HotButton::FaceNormal);
        QCOMPARE(frmMain::Instance(), main);
        QVERIFY(!EditorState.CurrentGameWindow);
    }

    // The rows run the same steps, leftover file included; only the number differs, and with it
    // the Bg.png that game 5 may hold.
    void startGame_data()
    {
        QTest::addColumn<int>("game");
        QTest::newRow("game 1 starts in an empty game1 folder") << 1;
        QTest::newRow("game 2 starts in an empty game2 folder") << 2;
        QTest::newRow("game 3 empties what an earlier project left") << 3;
        QTest::newRow("game 4 starts in an empty game4 folder") << 4;
        QTest::newRow("game 5 holds at most its background") << 5;
    }
    void startGame()
    {
        QFETCH(int, game);
        const QString folder = QStringLiteral("game%1").arg(game);
        // Leftovers of an earlier project in the same content folder must not survive.
        QVERIFY(QDir().mkpath(EditorState.WorkFolder + folder));
        // The name is appended directly to WorkFolder, which must therefore end with a slash.
        QFile stale(EditorState.WorkFolder + folder + QStringLiteral("/0001.mp3"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        frmMain* main = ShownMain();
        QVERIFY(main);
        // Moves the window away from its centred start, so the later position check proves that
        // the game window takes over the place of the main window and is not simply centred as
        // well.
        main->move(120, 90);
        QTRY_COMPARE(main->pos(), QPoint(120, 90));
        // Becomes null when the window is destroyed; the raw pointer would dangle after the click.
        QPointer<frmMain> guard(main);
        Click(Child<HotButton>(main, QStringLiteral("btnGame%1").arg(game)));

        GameWindow* window = EditorState.CurrentGameWindow;
        QVERIFY(window);
        QCOMPARE(window->Game(), game);
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(1024, 768));
        QCOMPARE(window->pos(), QPoint(120, 90));
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("遊戲翠嵐　自定考測題目工具 - ") + window->GameTitle());
        // The instance is given up at once, but the object itself may go a little later. That is
        // why this is a direct check and the next one waits.
        QVERIFY(!frmMain::Instance());
        QTRY_VERIFY(!guard);
        QCOMPARE(EditorState.GameFolder, EditorState.WorkFolder + folder + QLatin1Char('/'));
        // Only the folder of the chosen game may exist; an extra one would show up in this list.
        QCOMPARE(Entries(EditorState.WorkFolder), QStringList{folder});
        const QStringList content = Entries(EditorState.GameFolder);
        if (game == 5)
            QVERIFY2(content.isEmpty() || content == QStringList{QStringLiteral("Bg.png")},
                     qPrintable(content.join(QLatin1Char(','))));
        else
            QVERIFY2(content.isEmpty(), qPrintable(content.join(QLatin1Char(','))));
        // A fresh game has no file behind it and nothing to save.
        QVERIFY(EditorState.ProjectPath.isEmpty());
        QVERIFY(!EditorState.IsDirty);
    }

    void openCancelledKeepsTheMainWindow()
    {
        frmMain* main = ShownMain();
        QVERIFY(main);
        QString seen;
        DismissNextModal(&seen);
        Click(Child<HotButton>(main, QStringLiteral("btnOpen")));
        // Cancelling must change nothing: same window object, still visible, no game and no files
        // unpacked into the work folder.
        QCOMPARE(frmMain::Instance(), main);
        QVERIFY(main->isVisible());
        QVERIFY(!EditorState.CurrentGameWindow);
        QVERIFY(Entries(EditorState.WorkFolder).isEmpty());
    }

    void helpOpensTheIndexPage()
    {
        frmMain* main = ShownMain();
        QVERIFY(main);
        Click(Child<HotButton>(main, QStringLiteral("btnHelp")));
        const QString page = EditorState.AppFolder + QStringLiteral("Help/index.htm");
        QVERIFY(QFileInfo(page).isFile());
        // In a window of the editor, over the main window; nothing handed to a desktop browser.
        QTRY_VERIFY(HelpWindow() && HelpWindow()->isVisible());
        // The page loads in the background, so the address is polled. Reading it as a property
        // works without knowing the class of the view.
        QTRY_COMPARE(Child<QWidget>(HelpWindow(), QStringLiteral("helpView"))->property("url").toUrl(),
                     QUrl::fromLocalFile(page));
        QVERIFY(catcher.urls.isEmpty());
        QCOMPARE(HelpWindow()->geometry(), main->geometry());
        Child<QPushButton>(HelpWindow(), QStringLiteral("btnClose"))->click();
        // Waits until the window is gone from the application; merely hiding it would not pass,
        // because HelpWindow() finds hidden windows too.
        QTRY_VERIFY(!HelpWindow());
        QCOMPARE(frmMain::Instance(), main);
    }

    void missingHelpIsReported()
    {
        // Points to a folder that the tests never create, so the help page cannot be found.
        EditorState.AppFolder = tmp.path() + QStringLiteral("/nowhere/");
        frmMain* main = ShownMain();
        QVERIFY(main);
        QString seen;
        DismissNextModal(&seen);
        Click(Child<HotButton>(main, QStringLiteral("btnHelp")));
        QVERIFY(catcher.urls.isEmpty());
        QVERIFY(!HelpWindow());
        // The message has to name the full path that was tried, and the text is printed if it does
        // not.
        QVERIFY2(seen.contains(QStringLiteral("/nowhere/Help/index.htm")), qPrintable(seen));
    }

    void closeEndsWithoutAQuestion()
    {
        frmMain* main = ShownMain();
        QVERIFY(main);
        QPointer<frmMain> guard(main);
        Click(Child<HotButton>(main, QStringLiteral("btnClose")));
        // A question about saving would appear as an active modal window here.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!frmMain::Instance());
        QTRY_VERIFY(!guard);
        // Looks at all top-level widgets, not just the main window, so a helper window left on
        // screen is caught as well and named in the failure.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    void dragging_data()
    {
        QTest::addColumn<Qt::MouseButton>("mouseButton");
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<QPoint>("displacement");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left button drags by the pointer's displacement")
            << Qt::LeftButton << QPoint(500, 100) << QPoint(37, 21) << true;
        QTest::newRow("left button drags up and left")
            << Qt::LeftButton << QPoint(30, 700) << QPoint(-25, -40) << true;
        QTest::newRow("right button does not drag")
            << Qt::RightButton << QPoint(500, 100) << QPoint(37, 21) << false;
    }
    // Dragging follows the pointer: with the window at 100,100, a displacement of 37,21 must end
    // at 137,121. The right button must leave it at 100,100.
    void dragging()
    {
        QFETCH(Qt::MouseButton, mouseButton);
        QFETCH(QPoint, grab);
        QFETCH(QPoint, displacement);
        QFETCH(bool, moves);
        frmMain* main = ShownMain();
        QVERIFY(main);
        main->move(100, 100);
        QTRY_COMPARE(main->pos(), QPoint(100, 100));
        auto* drag = Child<QWidget>(main, QStringLiteral("lblDrag"));
        // Taken before the press, because mapToGlobal depends on where the window is at that time.
        const QPoint grabbedOnScreen = main->mapToGlobal(grab);
        QTest::mousePress(drag, mouseButton, Qt::NoModifier, grab);
        QTest::mouseMove(drag, grab + displacement);
        QTest::mouseRelease(drag, mouseButton, Qt::NoModifier, grab + displacement);
        const QPoint expected = moves ? QPoint(100, 100) + displacement : QPoint(100, 100);
        // Polled, since the X server and window manager may apply a move with some delay.
        QTRY_COMPARE(main->pos(), expected);
        // The grabbed spot stays under the pointer: 500,100 in the window starts at 600,200 on the
        // screen and ends at 637,221.
        if (moves)
            QCOMPARE(main->mapToGlobal(grab), grabbedOnScreen + displacement);
        // After the release a move without a button leaves the window where it is.
        QTest::mouseMove(drag, grab + displacement + QPoint(15, 15));
        // No change is expected, so there is no condition to wait for; the short pause gives a
        // wrong move time to show up.
        QTest::qWait(50);
        QCOMPARE(main->pos(), expected);
    }
};

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
