/*
 * Runs SaveProject, OpenProject, AskSaveChanges and SetDirty against the global EditorState and
 * checks what the user would see: the dialogs, the caption and the entries of the archive that was
 * written. Each of these commands may block in a modal dialog, so a test first queues its answers
 * in a ModalDriver, then makes the call, and afterwards reads what was shown from the driver's
 * seen list. Since EditorState and the temporary folder are shared by the tests, init resets the
 * state and empties the work folder, and cleanup takes down the windows that are left.
 */
#include "games/gamewindow.h"
#include "gamewindowclose.h"
#include "shell/gamewindows.h"
#include "modaldriver.h"
#include "document/editorstate.h"
#include "shell/frmmain.h"
#include "shell/projectarchive.h"
#include "shell/projectcommands.h"
#include "testgamewindow.h"
#include "zipentries.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

// Save, Open, the unsaved-changes prompt and the caption, on a real X screen with the real dialogs.
class TestProjectCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Default folder handed to Reset. It ends in a slash because the tests compare it directly
    // with locations that end in one.
    QString m_docs;
    // Counts on through the whole run and is not reset by init, so no two calls of freshFolder
    // share a folder: the first gives /f1/, the second /f2/.
    int m_serial = 0;

    // The star for unsaved changes is part of the name the caller passes, as in week3.lum*.
    static QString caption(const QString& name) { return AppTitle + QStringLiteral(" - ") + name; }

    // The path keeps its trailing slash, so a caller can append a bare file name and can compare
    // the result with ProjectLocation.
    QString freshFolder()
    {
        const QString folder = m_tmp.path() + QStringLiteral("/f%1/").arg(++m_serial);
        QDir().mkpath(folder);
        return folder;
    }

    // GameFolder is empty after Reset, so its folder can be made only once the window has been
    // loaded. The order of these steps must stay.
    TestGameWindow* startGame(int game)
    {
        // The cast is unchecked. It relies on RegisterAll having run in initTestCase before the
        // first window is loaded.
        auto* window = static_cast<TestGameWindow*>(LoadGameWindow(game));
        QDir().mkpath(EditorState.GameFolder);
        window->show();
        return window;
    }

    // A missing entry and an empty one both give an empty string, so a match with non-empty text
    // also proves that the entry exists.
    static QString entryText(const QString& archive, const char* name)
    {
        QByteArray bytes = ZipEntryData(archive, QString::fromUtf8(name)).value_or(QByteArray());
        // These three bytes are the UTF-8 byte order mark. Dropping them lets an expected text
        // match whether or not the entry begins with one.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        return QString::fromUtf8(bytes);
    }

    // A saved project of the game, made through the save path of the program itself.
    QString savedProject(int game, const QString& content, const QString& name)
    {
        TestGameWindow* window = startGame(game);
        window->content = content;
        const QString path = freshFolder() + name;
        // QVERIFY returns without a value and so cannot stand in a function that returns a string.
        // An empty path tells the caller that the write failed.
        if (!WriteProjectArchive(path))
            return QString();
        // With the window gone and the work folder emptied, a test that opens the archive later
        // can get the content only from the archive, not from files left on disk.
        UnloadGameWindow(window);
        QDir(EditorState.WorkFolder).removeRecursively();
        QDir().mkpath(EditorState.WorkFolder);
        return path;
    }

private slots:
    // Runs once, ahead of the tests. If a check fails here, Qt Test skips the test functions, so
    // none of them works in a folder that could not be made. The windows must be registered here,
    // before startGame is first called.
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_docs = m_tmp.path() + QStringLiteral("/docs/");
        QVERIFY(QDir().mkpath(m_docs));
        EditorState.Reset(QString(), m_tmp.path() + QStringLiteral("/work/"), m_docs);
        TestGameWindow::RegisterAll();
    }

    // Called before each test function and again before each data row. A row therefore starts with
    // no project path, a clean flag and an empty work folder, whatever the previous one left
    // behind.
    void init()
    {
        EditorState.Reset(QString(), m_tmp.path() + QStringLiteral("/work/"), m_docs);
        QDir(EditorState.WorkFolder).removeRecursively();
        QDir().mkpath(EditorState.WorkFolder);
    }

    // Called after each row, also when a failed check made the test return early. Without it, a
    // window left open there would still be alive when init resets the state for the next row.
    void cleanup()
    {
        if (GameWindow* window = EditorState.CurrentGameWindow)
            window->Unload();
        // CurrentGameWindow can name only one window. Other game windows that are still among the
        // top-level widgets are closed here.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* game = qobject_cast<GameWindow*>(w))
                game->close();
        }
        if (frmMain* main = frmMain::Instance())
            main->Unload();
        // An object given to deleteLater goes away only when its DeferredDelete event is handled.
        // Sending those events by hand finishes the deletions now instead of in the middle of the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The rows combine an empty or set path with a clean or dirty flag. Only the last part of the
    // path is expected in the caption, so /srv/class/week3.lum gives week3.lum. The files need not
    // exist, as the test never opens them. The last row takes a name outside ASCII through the
    // same steps.
    void captionFollowsPathAndFlag_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("expected");
        QTest::newRow("untitledWithChanges") << QString() << true << caption(QStringLiteral("Untitled*"));
        QTest::newRow("untitledClean") << QString() << false << caption(QStringLiteral("Untitled"));
        QTest::newRow("savedClean") << QStringLiteral("/srv/class/week3.lum") << false
                                    << caption(QStringLiteral("week3.lum"));
        QTest::newRow("savedWithChanges")
            << QStringLiteral("/srv/class/週三.lum") << true << caption(QStringLiteral("週三.lum*"));
    }

    // A freshly loaded window shows the game's own name, and the project's name replaces it after
    // SetDirty. In the clean rows Reset has already left the flag false, so they also prove that
    // the caption is renewed when the flag keeps its value.
    void captionFollowsPathAndFlag()
    {
        QFETCH(QString, path);
        QFETCH(bool, dirty);
        QFETCH(QString, expected);
        TestGameWindow* window = startGame(3);
        QCOMPARE(window->windowTitle(), caption(QStringLiteral("詞組訓練營")));
        EditorState.ProjectPath = path;
        SetDirty(dirty);
        QCOMPARE(EditorState.IsDirty, dirty);
        QCOMPARE(window->windowTitle(), expected);
    }

    // The order matters to the dialogs: the save and open tests expect the first filter to be the
    // selected one. The wide space in the description must be kept here, although the dialog later
    // shows it as a plain one.
    void projectFilterHasArchivesFirst()
    {
        const QList<FileFilter> filter = ProjectFileFilter();
        QCOMPARE(filter.size(), 2);
        QCOMPARE(filter[0].description, QStringLiteral("遊戲翠嵐　自定考測題目工具 file (*.lum)"));
        QCOMPARE(filter[0].pattern, QStringLiteral("*.lum"));
        QCOMPARE(filter[1].description, QStringLiteral("All files (*.*)"));
        QCOMPARE(filter[1].pattern, QStringLiteral("*.*"));
    }

    // With an empty ProjectPath the save goes through two modals, the file dialog and then the
    // report. SaveProject returns only after both are closed, so both answers are queued before
    // the call.
    void saveUntitledAsksForPathThenReports()
    {
        TestGameWindow* window = startGame(2);
        window->content = QStringLiteral("日月");
        SetDirty(true);
        const QString folder = freshFolder();
        ModalDriver driver;
        driver.chooseFile(folder + QStringLiteral("week3"));
        driver.answer(QMessageBox::Ok);
        QVERIFY(SaveProject());
        QCOMPARE(driver.seen.size(), 2);
        const SeenModal dialog = driver.seen[0];
        QCOMPARE(dialog.objectName, QStringLiteral("fileDialog"));
        QCOMPARE(dialog.title, QStringLiteral("Save"));
        // The dialog gives its directory without the closing slash that m_docs has, so one is
        // added before comparing.
        QCOMPARE(dialog.directory + QLatin1Char('/'), m_docs);
        QCOMPARE(dialog.nameFilters.size(), 2);
        QCOMPARE(dialog.selectedNameFilter, dialog.nameFilters.first());
        // The dialog shows the description with its wide space made plain; the text is otherwise as given.
        QCOMPARE(dialog.selectedNameFilter, QtNameFilter(ProjectFileFilter().first()).simplified());
        const SeenModal report = driver.seen[1];
        QCOMPARE(report.text, QStringLiteral("儲存完成。"));
        QCOMPARE(report.title, AppTitle);
        QCOMPARE(report.icon, QMessageBox::Information);
        QCOMPARE(report.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        // The default extension is added to a name typed without one.
        const QString path = folder + QStringLiteral("week3.lum");
        QCOMPARE(EditorState.ProjectPath, path);
        QCOMPARE(EditorState.ProjectLocation, folder);
        QVERIFY(!EditorState.IsDirty);
        QCOMPARE(window->windowTitle(), caption(QStringLiteral("week3.lum")));
        // The game number is written in quotes and the lines end in CR LF. The same number names
        // the folder of the content, so game 2 is looked up under game2/ in the next check.
        QCOMPARE(entryText(path, "config.ini"), QStringLiteral("[Main]\r\nGame=\"2\"\r\n"));
        QCOMPARE(entryText(path, "game2/Text0000"), QStringLiteral("日月"));
    }

    // Cancelling is not treated as a failure: the file dialog is the only modal seen, with no
    // error box after it. Path, folder, flag and caption must all be as they were before the call.
    void saveUntitledCancelledChangesNothing()
    {
        TestGameWindow* window = startGame(2);
        SetDirty(true);
        ModalDriver driver;
        driver.cancelFileDialog();
        QVERIFY(!SaveProject());
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen[0].objectName, QStringLiteral("fileDialog"));
        QVERIFY(EditorState.ProjectPath.isEmpty());
        QCOMPARE(EditorState.ProjectLocation, m_docs);
        QVERIFY(EditorState.IsDirty);
        QCOMPARE(window->windowTitle(), caption(QStringLiteral("Untitled*")));

        // The next save asks again.
        driver.cancelFileDialog();
        QVERIFY(!SaveProject());
        // The driver's list grows across calls, so the second dialog is found at index 1.
        QCOMPARE(driver.seen.size(), 2);
        QCOMPARE(driver.seen[1].objectName, QStringLiteral("fileDialog"));
    }

    // The archive is first written with the old sentence, then a new window with other content is
    // saved to the same path. The single modal seen is the report, which shows that a known path
    // skips the file dialog, and the entry read back proves that the old text was replaced.
    void saveWithPathReplacesArchiveWithoutDialog()
    {
        const QString path = savedProject(4, QStringLiteral("舊句子"), QStringLiteral("old.lum"));
        QVERIFY(!path.isEmpty());
        TestGameWindow* window = startGame(4);
        window->content = QStringLiteral("新句子");
        EditorState.ProjectPath = path;
        SetDirty(true);
        QCOMPARE(window->windowTitle(), caption(QStringLiteral("old.lum*")));
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        QVERIFY(SaveProject());
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen[0].text, QStringLiteral("儲存完成。"));
        QCOMPARE(window->windowTitle(), caption(QStringLiteral("old.lum")));
        QCOMPARE(entryText(path, "game4/Text0000"), QStringLiteral("新句子"));
    }

    // After a failed save the path and the dirty flag must survive, so that the changes still
    // count as unsaved and the caption keeps its star.
    void failedSaveSaysWhyAndKeepsState()
    {
        TestGameWindow* window = startGame(2);
        // The folder "gone" is never created, so the archive has no place to be written to. Unlike
        // a folder with its write permission removed, this also fails when the tests run as root.
        const QString path = m_tmp.path() + QStringLiteral("/gone/week3.lum");
        EditorState.ProjectPath = path;
        SetDirty(true);
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        QVERIFY(!SaveProject());
        // Message boxes are modal: the one the command showed was recorded before it returned.
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen[0].text, QStringLiteral("未能儲存檔案。"));
        QCOMPARE(driver.seen[0].icon, QMessageBox::Critical);
        QVERIFY2(!driver.seen[0].informativeText.isEmpty(), "the reason is shown beneath the message");
        QCOMPARE(EditorState.ProjectPath, path);
        QVERIFY(EditorState.IsDirty);
        QCOMPARE(window->windowTitle(), caption(QStringLiteral("week3.lum*")));
    }

    // An answer of 0 means that no question is expected. The column mayLeave holds the result of
    // AskSaveChanges, and dirtyAfter the flag once it has returned.
    void askSaveChanges_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cancelDialog");
        QTest::addColumn<bool>("mayLeave");
        QTest::addColumn<bool>("dirtyAfter");
        QTest::newRow("cleanProjectAsksNothing") << false << false << 0 << false << true << false;
        QTest::newRow("cancelStays") << true << true << int(QMessageBox::Cancel) << false << false << true;
        // The flag stays set after No. The result true is what allows the caller to go on, and
        // AskSaveChanges does not mark the project clean itself.
        QTest::newRow("noDropsChanges") << true << true << int(QMessageBox::No) << false << true << true;
        QTest::newRow("yesSavesTitledProject")
            << true << true << int(QMessageBox::Yes) << false << true << false;
        QTest::newRow("yesUntitledDialogCancelledStays")
            << true << false << int(QMessageBox::Yes) << true << false << true;
    }

    void askSaveChanges()
    {
        QFETCH(bool, dirty);
        QFETCH(bool, titled);
        QFETCH(int, answer);
        QFETCH(bool, cancelDialog);
        QFETCH(bool, mayLeave);
        QFETCH(bool, dirtyAfter);
        // This must come before startGame, because savedProject loads and unloads a window of its
        // own and empties the work folder at the end.
        if (titled)
            EditorState.ProjectPath = savedProject(2, QStringLiteral("字"), QStringLiteral("p.lum"));
        startGame(2);
        SetDirty(dirty);
        ModalDriver driver;
        if (answer)
            driver.answer(QMessageBox::StandardButton(answer));
        if (cancelDialog)
            driver.cancelFileDialog();
        // The report box appears only after a save that went through, so Ok is queued just for Yes
        // without a cancelled dialog. For the titled Yes row the queue is Yes, then Ok. An answer
        // queued for a box that never came would make the pending check below fail.
        if (answer == QMessageBox::Yes && !cancelDialog)
            driver.answer(QMessageBox::Ok);
        QCOMPARE(AskSaveChanges(), mayLeave);
        QCOMPARE(EditorState.IsDirty, dirtyAfter);
        QVERIFY(!driver.pending());
        // In the clean row nothing was shown, so seen is empty and reading its first item further
        // down would be out of range.
        if (!answer) {
            QVERIFY(driver.seen.isEmpty());
            return;
        }
        const SeenModal question = driver.seen[0];
        QCOMPARE(question.text, QStringLiteral("您是否要儲存檔案？"));
        QCOMPARE(question.title, AppTitle);
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }

    // The content is put into the archive by savedProject, which then clears the work folder. The
    // text found in the new window must therefore have passed through the archive.
    void openShowsTheArchivesGameWindow()
    {
        const QString path = savedProject(4, QStringLiteral("句子試煉"), QStringLiteral("week4.lum"));
        QVERIFY(!path.isEmpty());
        frmMain* main = frmMain::Load();
        main->show();
        ModalDriver driver;
        driver.chooseFile(path);
        QVERIFY(OpenProject());
        // Only the file dialog is seen: a successful open shows no report, unlike a save.
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen[0].title, QStringLiteral("Open"));
        QCOMPARE(driver.seen[0].directory + QLatin1Char('/'), m_docs);
        QCOMPARE(driver.seen[0].selectedNameFilter, driver.seen[0].nameFilters.first());
        auto* window = qobject_cast<TestGameWindow*>(EditorState.CurrentGameWindow.data());
        QVERIFY(window);
        QCOMPARE(window->Game(), 4);
        QVERIFY(window->isVisible());
        QCOMPARE(window->content, QStringLiteral("句子試煉"));
        // This is a lower bound, so further refreshes while opening do not fail the test.
        QVERIFY(window->refreshes >= 2);
        QCOMPARE(window->windowTitle(), caption(QStringLiteral("week4.lum")));
        QCOMPARE(EditorState.ProjectPath, path);
        QCOMPARE(EditorState.ProjectLocation, QFileInfo(path).absolutePath() + QLatin1Char('/'));
        QVERIFY(!EditorState.IsDirty);
    }

    void openFailureSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("fileIsNoArchive") << QByteArray("Text0000\r\n日\r\n");
        QTest::newRow("emptyFile") << QByteArray();
    }

    // A failed open must leave the program where it was: the main window visible, no game window
    // and no project path. The dialog and the error box need one queued answer each.
    void openFailureSaysWhy()
    {
        QFETCH(QByteArray, bytes);
        const QString path = freshFolder() + QStringLiteral("broken.lum");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing writes out the buffered bytes, so OpenProject reads the complete file.
        f.close();
        frmMain* main = frmMain::Load();
        main->show();
        ModalDriver driver;
        driver.chooseFile(path);
        driver.answer(QMessageBox::Ok);
        QVERIFY(!OpenProject());
        // The file dialog, then the failure with its reason beneath.
        QCOMPARE(driver.seen.size(), 2);
        QCOMPARE(driver.seen[1].text, QStringLiteral("未能開啟檔案。"));
        QVERIFY(!driver.seen[1].informativeText.isEmpty());
        QVERIFY(!EditorState.CurrentGameWindow);
        QVERIFY(main->isVisible());
        QVERIFY(EditorState.ProjectPath.isEmpty());
    }

    // The archive is a well-formed zip whose config.ini has the same form as a saved one. Only the
    // game number, 7, differs from what the other tests open, so the refusal has to come from the
    // contents and not from a broken file.
    void openWithGameSevenFails()
    {
        const QString path = freshFolder() + QStringLiteral("seven.lum");
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        // The last argument 0 of zip_source_buffer leaves ownership with the caller, and libzip
        // reads the bytes only in zip_close, so the array must live until then. Taking 1 from
        // sizeof leaves out the closing NUL.
        static const char ini[] = "[Main]\r\nGame=\"7\"\r\n";
        zip_file_add(za, "config.ini", zip_source_buffer(za, ini, sizeof ini - 1, 0), 0);
        zip_dir_add(za, "game7", 0);
        // Nothing is on disk before this call, which writes the archive and returns 0 on success.
        QCOMPARE(zip_close(za), 0);
        frmMain* main = frmMain::Load();
        main->show();
        ModalDriver driver;
        driver.chooseFile(path);
        driver.answer(QMessageBox::Ok);
        QVERIFY(!OpenProject());
        QVERIFY(!EditorState.CurrentGameWindow);
        QVERIFY(main->isVisible());
    }

    // One modal seen means that the cancelled dialog is not followed by an error box.
    void openCancelledChangesNothing()
    {
        frmMain* main = frmMain::Load();
        main->show();
        ModalDriver driver;
        driver.cancelFileDialog();
        QVERIFY(!OpenProject());
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(EditorState.ProjectLocation, m_docs);
        QVERIFY(!EditorState.CurrentGameWindow);
        QVERIFY(main->isVisible());
    }
};

// Creates the QApplication that widgets need. Without it the windows and dialogs could not be
// made.
QTEST_MAIN(TestProjectCommands)
#include "tst_projectcommands.moc"
