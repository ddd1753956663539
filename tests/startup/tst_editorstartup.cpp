/*
 * Takes the program from Main through opening a game window and back to the main window, and
 * checks the state, the work folder and the windows on the way. The tests build on each other in
 * the order they are declared: initTestCase plants a leftover file, the start-up test proves it is
 * gone and leaves the main window open, and the later tests open games from there. The global
 * EditorState carries over between them, since there is no init or cleanup to reset it.
 */
#include "core/modfso.h"
#include "core/userfolders.h"
#include "games/gamewindow.h"
#include "shell/gamewindows.h"
#include "modaldriver.h"
#include "document/editorstate.h"
#include "shell/frmmain.h"
#include "shell/startup.h"
#include "ui/hotbutton.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Start-up and the return to the main window, in-process on a real X screen.
class TestEditorStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

    // Must be called before the code that opens the question, because that code blocks until the
    // box is closed. The text is stored through the pointer, so the string has to outlive the box.
    // It stays empty if no message box appears, and the caller's comparison then fails. The button
    // must be one the box offers, as button() returns null for others.
    static void answerNextQuestion(QMessageBox::StandardButton button, QString* seenText)
    {
        ModalDriver::handleNext([button, seenText](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                *seenText = box->text();
                box->button(button)->click();
            }
        });
    }

    // Hidden files are listed too, so a leftover dot file also makes a folder count as not empty.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Needs an open main window, which it unloads at the end. The start-up test provides the first
    // one, and each return to the main window provides the next. The file Text0000 gives the work
    // folder something that leaving the game must clear, and the position away from the corner
    // lets a test see whether the main window takes it over.
    GameWindow* openGame(int game)
    {
        GameWindow* window = LoadGameWindow(game);
        QDir().mkpath(EditorState.GameFolder);
        QFile f(EditorState.GameFolder + QStringLiteral("Text0000"));
        f.open(QIODevice::WriteOnly);
        window->move(130, 90);
        window->show();
        frmMain::Instance()->Unload();
        return window;
    }

private slots:
    void initTestCase()
    {
        // Temporary folder of this run only: the working folder and the single-instance socket live there.
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        // The work folder is named after the test program. Files put there before Main runs play
        // the part of an earlier run that did not tidy up.
        const QString left = m_tmp.path() + QStringLiteral("/tst_editorstartup/game3/");
        QVERIFY(QDir().mkpath(left));
        QFile f(left + QStringLiteral("Text0000"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // The fields are first filled with old values, so that a field Reset forgot would show.
    // Folders go in without a closing slash and come out with one. TempFolder is the parent of the
    // work folder: /tmp/t/LUMCreator gives /tmp/t/.
    void resetMakesTheStateFresh()
    {
        EditorState.ProjectPath = QStringLiteral("/x/old.lum");
        EditorState.IsDirty = true;
        EditorState.GameFolder = QStringLiteral("/x/work/game2/");
        EditorState.Reset(QStringLiteral("/opt/lum"), QStringLiteral("/tmp/t/LUMCreator"),
                          QStringLiteral("/home/t/Documents"));
        QCOMPARE(EditorState.AppFolder, QStringLiteral("/opt/lum/"));
        QCOMPARE(EditorState.DataIniPath, QStringLiteral("/opt/lum/data/data.ini"));
        QCOMPARE(EditorState.WorkFolder, QStringLiteral("/tmp/t/LUMCreator/"));
        QCOMPARE(EditorState.TempFolder, QStringLiteral("/tmp/t/"));
        for (const QString& location : {EditorState.ProjectLocation, EditorState.MusicLocation,
                                        EditorState.PictureLocation, EditorState.ExportLocation})
            QCOMPARE(location, QStringLiteral("/home/t/Documents/"));
        QVERIFY(EditorState.ProjectPath.isEmpty());
        QVERIFY(!EditorState.IsDirty);
        QVERIFY(EditorState.GameFolder.isEmpty());
        QVERIFY(!EditorState.CurrentGameWindow);
    }

    void startupPreparesStateAndEmptyWorkFolder()
    {
        int exitCode = -1;
        QVERIFY(Main(&exitCode));
        // The work folder is reported with links resolved, while TempFolder keeps the path as
        // given. The two differ when the temporary folder is reached through a link, so each is
        // compared with its own form.
        const QString canonicalTmp = QFileInfo(m_tmp.path()).canonicalFilePath();
        QCOMPARE(EditorState.TempFolder, m_tmp.path() + QLatin1Char('/'));
        QCOMPARE(EditorState.WorkFolder, canonicalTmp + QStringLiteral("/tst_editorstartup/"));
        QVERIFY(QFileInfo(EditorState.WorkFolder).isDir());
        QVERIFY2(entries(EditorState.WorkFolder).isEmpty(), "an earlier run's files survived the start");
        QCOMPARE(EditorState.AppFolder, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        QCOMPARE(EditorState.DataIniPath, EditorState.AppFolder + QStringLiteral("data/data.ini"));
        for (const QString& location : {EditorState.ProjectLocation, EditorState.MusicLocation,
                                        EditorState.PictureLocation, EditorState.ExportLocation})
            QCOMPARE(location, GetMyDocFolder());
        QVERIFY(EditorState.ProjectPath.isEmpty());
        QVERIFY(!EditorState.IsDirty);
        QVERIFY(!EditorState.CurrentGameWindow);
        QVERIFY(EditorState.GameFolder.isEmpty());

        frmMain* main = frmMain::Instance();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QCOMPARE(main->size(), QSize(1024, 768));
        QCOMPARE(main->windowTitle(), AppTitle);
        // The window reaches the screen before its children, but all of them follow it.
        const QList<HotButton*> buttons = main->findChildren<HotButton*>();
        // Without this count, an empty list would pass the loop below unnoticed.
        QCOMPARE(buttons.size(), 8);
        for (const HotButton* button : buttons)
            QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
        QVERIFY(main->findChild<QWidget*>(QStringLiteral("lblDrag"))->isVisible());
        QVERIFY(!main->findChild<QWidget*>(QStringLiteral("ImgBg"))->isVisible());
    }

    void backFromCleanGameReturnsToMain()
    {
        GameWindow* game = openGame(2);
        QCOMPARE(EditorState.CurrentGameWindow.data(), game);
        // The pointer turns null when the window is deleted. That may happen only on a later turn
        // of the event loop, so the check after BackToMain waits for it instead of testing once.
        QPointer<GameWindow> watch(game);
        const QPoint where = game->pos();
        BackToMain();
        QTRY_VERIFY(!watch);
        QVERIFY(!EditorState.CurrentGameWindow);
        frmMain* main = frmMain::Instance();
        QVERIFY(main && main->isVisible());
        // The main window opens where the game window stood, here at the place openGame moved it
        // to.
        QCOMPARE(main->pos(), where);
        QVERIFY(entries(EditorState.WorkFolder).isEmpty());
        QVERIFY(EditorState.ProjectPath.isEmpty());
    }

    void backWithChangesAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("cancel keeps the project") << int(QMessageBox::Cancel) << false;
        QTest::newRow("no discards the project") << int(QMessageBox::No) << true;
    }
    // The flag is set directly, so the question comes up without any edit. After No, the window
    // goes, the flag is cleared and the work folder is emptied. After Cancel, the window, the flag
    // and the files must all be untouched, and no main window may have been loaded.
    void backWithChangesAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, leaves);
        QPointer<GameWindow> game = openGame(4);
        EditorState.IsDirty = true;
        QString asked;
        answerNextQuestion(QMessageBox::StandardButton(answer), &asked);
        BackToMain();
        QCOMPARE(asked, QStringLiteral("您是否要儲存檔案？"));
        if (leaves) {
            QTRY_VERIFY(!game);
            QVERIFY(!EditorState.IsDirty);
            QVERIFY(entries(EditorState.WorkFolder).isEmpty());
            QVERIFY(frmMain::Instance()->isVisible());
        } else {
            QVERIFY(game && game->isVisible());
            QCOMPARE(EditorState.CurrentGameWindow.data(), game.data());
            QVERIFY(EditorState.IsDirty);
            QVERIFY(QFile::exists(EditorState.GameFolder + QStringLiteral("Text0000")));
            QVERIFY(!frmMain::Instance());
            // With the flag cleared, the second BackToMain asks nothing, which matters because no
            // further answer is queued. It also brings back the main window that the next row
            // needs in openGame.
            EditorState.IsDirty = false;
            BackToMain();
            QTRY_VERIFY(!game);
        }
    }
    // A stranger's link in place of the working folder: the start removes the link and makes a private
    // folder; the folder the link pointed to keeps its files.
    void linkedWorkFolderIsNeverFollowed()
    {
        QTemporaryDir victim;
        QFile precious(victim.filePath(QStringLiteral("precious.txt")));
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.close();
        const QString work = m_tmp.path() + QStringLiteral("/tst_editorstartup");
        // The real folder has to go first, because QFile::link does not replace something that
        // already exists under that name.
        QVERIFY(QDir(work).removeRecursively());
        QVERIFY(QFile::link(victim.path(), work));

        QVERIFY(PrepareWorkFolder());
        QVERIFY(QFile::exists(precious.fileName()));
        const QFileInfo info(work);
        // Both checks are needed: isDir follows a link and would be true for a link to a folder as
        // well.
        QVERIFY(!info.isSymLink());
        QVERIFY(info.isDir());
        // Only the read bits of group and others and the write bit of others are looked at. Mode
        // 0700 leaves none of them, while 0755 would leave both read bits and fail.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(entries(EditorState.WorkFolder).isEmpty());
    }
};

QTEST_MAIN(TestEditorStartup)
#include "tst_editorstartup.moc"
