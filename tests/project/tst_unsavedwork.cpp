/*
 * Checks how unsaved work is shown and kept: the project label in the game window, the folders
 * stored between runs, and the recovery copy that follows the dirty flag. A test changes
 * EditorState or the window's content, calls the program's own function and then looks at the
 * label, the state or the disk. The settings and data folders are redirected through environment
 * variables in initTestCase, which has to happen before anything is stored or recalled.
 */
#include "document/editorstate.h"
#include "games/gamewindow.h"
#include "gamewindowclose.h"
#include "modaldriver.h"
#include "shell/gamewindows.h"
#include "shell/projectcommands.h"
#include "shell/recovery.h"
#include "testgamewindow.h"
#include "zipentries.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What is open and whether it is saved, shown in the window; the folders remembered between runs; the
// recovery copy of unsaved work, kept while there are changes and removed by a save or a discard.
class TestUnsavedWork : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Separate from m_tmp, so the settings never mix with the project and work folders.
    QTemporaryDir m_home;

    TestGameWindow* startGame(int game)
    {
        auto* window = static_cast<TestGameWindow*>(LoadGameWindow(game));
        QDir().mkpath(EditorState.GameFolder);
        window->show();
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid() && m_home.isValid());
        // The user's settings and data of this run only.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(u"config"_s).toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_home.filePath(u"data"_s).toLocal8Bit());
        TestGameWindow::RegisterAll();
    }

    // The documents folder is passed without a closing slash. Reset adds it, which the last check
    // of foldersAreRememberedBetweenRuns counts on.
    void init()
    {
        EditorState.Reset(QString(), m_tmp.path() + u"/work/"_s, m_tmp.path());
        QDir(EditorState.WorkFolder).removeRecursively();
        QDir().mkpath(EditorState.WorkFolder);
    }

    // Runs even after a failed check, so the next init does not reset the state beneath a window
    // that is still open.
    void cleanup()
    {
        UnloadGameWindow();
    }

    void bannerNamesTheProjectAndMarksChanges_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("shown");
        QTest::newRow("new project") << QString() << false << u"未命名"_s;
        QTest::newRow("new project with changes") << QString() << true << u"未命名　● 未儲存"_s;
        QTest::newRow("saved project") << u"/home/t/week3.lum"_s << false << u"week3.lum"_s;
        QTest::newRow("saved project with changes")
            << u"/home/t/week3.lum"_s << true << u"week3.lum　● 未儲存"_s;
    }
    void bannerNamesTheProjectAndMarksChanges()
    {
        QFETCH(QString, path);
        QFETCH(bool, dirty);
        QFETCH(QString, shown);
        TestGameWindow* window = startGame(2);
        QCOMPARE(window->lblProject->text(), u"未命名"_s);
        EditorState.ProjectPath = path;
        SetDirty(dirty);
        QCOMPARE(window->lblProject->text(), shown);
        QVERIFY(window->lblProject->isVisible());
    }

    // A second run is imitated by calling Reset, which puts the default folders back, and then
    // RecallFolders. Without the Reset the locations would still hold their values and the checks
    // would prove nothing.
    void foldersAreRememberedBetweenRuns()
    {
        const QString projects = m_tmp.path() + u"/projects/"_s;
        const QString exports = m_tmp.path() + u"/exports/"_s;
        QVERIFY(QDir().mkpath(projects) && QDir().mkpath(exports));
        EditorState.ProjectLocation = projects;
        EditorState.ExportLocation = exports;
        RememberFolders(EditorState);
        // The settings file bears the application's name and lies in the redirected config folder,
        // which confirms that the user's real settings are left alone.
        QVERIFY(QFileInfo::exists(m_home.filePath(u"config/"_s + QCoreApplication::applicationName())));

        // The next run starts from the documents folder and takes the remembered ones.
        EditorState.Reset(QString(), m_tmp.path() + u"/work/"_s, m_tmp.path());
        RecallFolders(EditorState);
        QCOMPARE(EditorState.ProjectLocation, projects);
        QCOMPARE(EditorState.ExportLocation, exports);

        // A folder that is gone is not offered.
        QVERIFY(QDir(exports).removeRecursively());
        EditorState.Reset(QString(), m_tmp.path() + u"/work/"_s, m_tmp.path());
        RecallFolders(EditorState);
        // Only the exports folder was deleted. The projects folder must still be recalled, while
        // the missing one falls back to the default that Reset had set.
        QCOMPARE(EditorState.ProjectLocation, projects);
        QCOMPARE(EditorState.ExportLocation, m_tmp.path() + u"/"_s);
    }

    void recoveryCopyFollowsTheChanges_data()
    {
        QTest::addColumn<QString>("leaving");
        QTest::newRow("save removes it") << u"save"_s;
        QTest::newRow("discarding at the question removes it") << u"discard"_s;
        QTest::newRow("cancelling at the question keeps it") << u"cancel"_s;
    }
    void recoveryCopyFollowsTheChanges()
    {
        QFETCH(QString, leaving);
        TestGameWindow* window = startGame(4);
        window->content = u"我們好"_s;
        // Assigning content alone tells the program nothing. This call marks the project dirty and
        // leads to the delayed write awaited below.
        window->ContentChanged();
        QVERIFY(EditorState.IsDirty);
        // Written a few seconds after the edit, without anything asked.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(RecoveryCopyPath()), RecoveryDelayMs + 5000);
        // Reading the entry back proves that the copy is a readable archive with the current text,
        // not just a file at the right path.
        const auto text = ZipEntryData(RecoveryCopyPath(), u"game4/Text0000"_s);
        QVERIFY(text && QString::fromUtf8(*text).contains(u"我們好"_s));

        // The driver is created only after the copy exists, so the wait above runs with no answer
        // queued for any dialog.
        ModalDriver driver;
        if (leaving == u"save"_s) {
            driver.chooseFile(m_tmp.path() + u"/kept.lum"_s);
            driver.answer(QMessageBox::Ok);
            QVERIFY(SaveProject());
            QVERIFY(!QFileInfo::exists(RecoveryCopyPath()));
        } else if (leaving == u"discard"_s) {
            driver.answer(QMessageBox::No);
            QVERIFY(AskSaveChanges());
            QVERIFY(!QFileInfo::exists(RecoveryCopyPath()));
        } else {
            driver.answer(QMessageBox::Cancel);
            QVERIFY(!AskSaveChanges());
            QVERIFY(QFileInfo::exists(RecoveryCopyPath()));
            // Cancelling keeps the copy, so it is removed by hand to leave nothing behind for
            // later tests.
            RemoveRecoveryCopy();
        }
    }
};

QTEST_MAIN(TestUnsavedWork)
#include "tst_unsavedwork.moc"
