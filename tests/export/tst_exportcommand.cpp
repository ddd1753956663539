// The export command on a real game-editor frame under the test X server: btnExport, the content
// check, the folder browser, ExportLocation, the numbered folder, the time limit, the busy window with
// its progress bar, the closing messages and the opening of the new folder.
#include "core/gametitles.h"
#include "gamewindowclose.h"
#include "modaldriver.h"
#include "smalldisk.h"
#include "shell/exportcommand.h"
#include "exportfixture.h"
#include "games/frmgame4.h"
#include "games/gamewindow.h"
#include "shell/gamewindows.h"
#include "games/registergames.h"
#include "document/editorstate.h"
#include "document/gamedocument.h"
#include "ui/frmloading.h"
#include "ui/hotbutton.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A game window on the common frame over the game's real document, without the content widgets: the
// test fills the document, the shell's export command does the rest.
class ExportTestWindow : public GameWindow
{
    Q_OBJECT
public:
    explicit ExportTestWindow(int game) : GameWindow(game) {}

    // The cast is unchecked, so the caller names the type that belongs to the game, as Fill does:
    // PartsDocument for game 1, PassageDocument for game 5, QuestionDocument for the others. The
    // call is qualified because the template parameter hides the inherited Document() in here.
    template <class Document> Document& content() { return static_cast<Document&>(GameWindow::Document()); }
};

// How the busy window looked at the writer's last progress step.
class BusyLook : public QObject
{
public:
    // Watching the application object lets the look find the busy window although the command
    // creates it out of the test's reach. It has to be in place before the export button is
    // clicked.
    BusyLook() { qApp->installEventFilter(this); }
    ~BusyLook() override { qApp->removeEventFilter(this); }

    // The starting values of these fields mean that no progress step was seen, so a bar that never
    // moves fails the checks on them.
    bool busyShown = false;
    bool exportingPicture = false;
    bool barVisible = false;
    int barValue = -1;
    int barMaximum = -1;

protected:
    // Hooks onto the bar when a busy window is first shown. The comparison with m_watched keeps a
    // window that is hidden and shown again from being connected twice. Returning false lets the
    // event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* busy = qobject_cast<frmLoading*>(watched);
        if (busy && event->type() == QEvent::Show && busy != m_watched) {
            m_watched = busy;
            // Each change of value overwrites the last look, so what stays is the bar's final
            // step. It is copied at that moment because the busy window is gone by the time the
            // test checks. With this as context the connection ends when the look is destroyed.
            connect(busy->ProgressBar(), &QProgressBar::valueChanged, this, [this, busy] { take(busy); });
        }
        return false;
    }

private:
    void take(frmLoading* busy)
    {
        busyShown = busy->isVisible();
        auto* picture = busy->findChild<QLabel*>(u"ImgExporting"_s);
        // A missing label counts as not visible rather than stopping the test here.
        exportingPicture = picture && picture->isVisible();
        barVisible = busy->ProgressBar()->isVisible();
        barValue = busy->ProgressBar()->value();
        barMaximum = busy->ProgressBar()->maximum();
    }

    // Becomes null when the window is destroyed, so a later busy window counts as new even if it
    // gets the same address.
    QPointer<frmLoading> m_watched;
};

} // namespace

// A test calls Start for a window on fresh folders, fills the document, queues the answers to the
// dialogs, starts the export and then compares the dialogs seen, the files on disk and m_opened.
// The fixture and EditorState are shared with the helpers, so nothing may be read from them before
// Start.
class TestExportCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<ExportFixture> m_fixture;
    // The folders the command asked to have opened, in order; empty after an export that failed or
    // was cancelled.
    QStringList m_opened;
    bool m_browserAvailable = true;

    // The window of the game over a fresh fixture: templates, content folder, data.ini with the value.
    ExportTestWindow* Start(int game, const QString& questionTime = u"\"10\""_s)
    {
        // Replacing the fixture also removes the temporary folder of the one before. Two pictures
        // are installed because Fill chooses the second of two parts in game 1.
        m_fixture = std::make_unique<ExportFixture>(game, QStringList{u"1a01.jpg"_s, u"2b02.jpg"_s});
        EditorState.AppFolder = m_fixture->Root() + u"app/"_s;
        EditorState.WorkFolder = m_fixture->Root() + u"work/"_s;
        // Built from AppFolder, so it has to be assigned after it.
        EditorState.DataIniPath = EditorState.AppFolder + u"data/data.ini"_s;
        // The value is written as it is given, quotes included: the default gives
        // QuestionTime="10", while 11.5 gives the bare QuestionTime=11.5. The limit table relies
        // on this to try both forms.
        WriteBytes(EditorState.DataIniPath, "[Game" + QByteArray::number(game) +
                                                "]\r\nQuestionTime=" + questionTime.toUtf8() + "\r\n");
        // Created empty, so tests that stop before a folder is chosen can show that nothing was
        // written to the old location.
        EditorState.ExportLocation = m_fixture->Root() + u"docs/"_s;
        QDir().mkpath(EditorState.ExportLocation);
        // The static_cast holds only while the factories of initTestCase are registered, since
        // they are what makes Load return an ExportTestWindow.
        auto* window = static_cast<ExportTestWindow*>(GameWindow::Load(game));
        ExportWith(window);
        window->move(100, 60);
        window->show();
        // Only a warning, because QVERIFY leaves its function with a bare return and this one has
        // to return a pointer.
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("game window not shown");
        return window;
    }

    // The window's export button runs the shell's command, with the test's stand-in for the file browser.
    void ExportWith(GameWindow* window)
    {
        // The window is the context object, so the connection goes with it and no export can run
        // on an unloaded window. The returned flag tells the command whether the folder was
        // opened; on false it shows a further message naming the place.
        connect(window, &GameWindow::ExportRequested, window, [this, window] {
            RunExportCommand(window, [this](const QString& folder) {
                m_opened << folder;
                return m_browserAvailable;
            });
        });
    }

    // Gives the document just enough to pass the content check of its game. Start has to come
    // first, as the background of game 5 is written to EditorState.GameFolder.
    static void Fill(ExportTestWindow* window)
    {
        switch (window->Game()) {
        case 1:
            window->content<PartsDocument>().PartSelected = {false, true};
            break;
        case 5:
            // Full-width throughout, punctuation included, because the check refuses a passage
            // with a half-width character.
            window->content<PassageDocument>().Passage = u"床前明月光，疑是地上霜。"_s;
            window->content<PassageDocument>().BgVisible = u"true"_s;
            WriteBytes(EditorState.GameFolder + u"Bg.png"_s, "PNG");
            break;
        default:
            window->content<QuestionDocument>().QuestionSlots[0] = {u"天"_s, u"mk"_s};
        }
    }

    static QStringList Folders(const QString& location)
    {
        // Hidden folders are left out; tests that must find nothing at all list with QDir::Hidden
        // instead.
        return QDir(location).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        // The game is captured by value, so each factory keeps its own number after the loop has
        // moved on.
        for (int game = 1; game <= 5; ++game)
            GameWindow::RegisterFactory(game, [game] { return new ExportTestWindow(game); });
    }

    void init()
    {
        // Runs before each data row as well, so no row sees the folders opened by the one before.
        m_opened.clear();
        m_browserAvailable = true;
    }

    void cleanup()
    {
        // The window goes first, while the folders it works on still exist; resetting the fixture
        // deletes them.
        UnloadGameWindow();
        m_fixture.reset();
    }

    void exportsEveryGame_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<int>("barMaximum");
        for (int game = 1; game <= 5; ++game)
            QTest::addRow("game %d", game) << game << (game == 5 ? 3 : 4);
    }
    void exportsEveryGame()
    {
        QFETCH(int, game);
        QFETCH(int, barMaximum);
        ExportTestWindow* window = Start(game);
        Fill(window);
        // Has a space, characters beyond ASCII and no slash at the end, so the row also covers
        // such paths and the slash that the command adds to ExportLocation.
        const QString chosen = m_fixture->Root() + u"USB 手指"_s;
        QVERIFY(QDir().mkpath(chosen));
        BusyLook look;
        ModalDriver driver;
        // The answers are queued before the click because the dialogs can come up while the click
        // is still being handled.
        driver.chooseFolder(chosen);
        driver.answer(QMessageBox::Ok);
        QTest::mouseClick(window->btnExport, Qt::LeftButton, {}, QPoint(5, 5));
        // Keeps the event loop running until the queued answers are used up, and fails after ten
        // seconds instead of hanging.
        QTRY_VERIFY_WITH_TIMEOUT(!driver.pending(), 10000);

        const QString folder = chosen + u"/"_s + GameTitleOf(game) + u"_001/"_s;
        QCOMPARE(EditorState.ExportLocation, chosen + u"/"_s);
        QVERIFY(QFile::exists(folder + u"data/typing.xml"_s));
        QVERIFY(QFile::exists(folder + GameProgramName(game)));
        if (game != 5)
            QVERIFY(ReadBytes(folder + u"data/typing.xml"_s).contains("time=\"10\""));
        // The busy window with its picture and its bar, at its maximum when the writer returned.
        QVERIFY(look.busyShown);
        QVERIFY(look.exportingPicture);
        QVERIFY(look.barVisible);
        QCOMPARE(look.barMaximum, barMaximum);
        QCOMPARE(look.barValue, barMaximum);
        QVERIFY(!frmLoading::Instance());

        // The folder browser and the closing message; the busy window is not among the recorded
        // dialogs.
        QCOMPARE(driver.seen.size(), 2);
        QCOMPARE(driver.seen.at(0).title, u"Export to:"_s);
        QCOMPARE(driver.seen.at(1).title, AppTitle);
        QCOMPARE(driver.seen.at(1).text, u"成功匯出遊戲！"_s);
        QCOMPARE(driver.seen.at(1).icon, QMessageBox::Information);
        QCOMPARE(m_opened, QStringList{folder});
    }

    void checkFailureStopsBeforeTheBrowser_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("message");
        QTest::newRow("game 1 nothing selected") << 1 << u"注意：您未有設定任何題目，未能匯出遊戲。"_s;
        QTest::newRow("game 2 text without codes") << 2 << u"請設定題目 2 的內容。"_s;
        QTest::newRow("game 4 nothing filled") << 4 << u"注意：您未有設定任何題目，未能匯出遊戲。"_s;
        QTest::newRow("game 5 half-width passage") << 5 << u"注意：只接受輸入全形字符。"_s;
    }
    void checkFailureStopsBeforeTheBrowser()
    {
        QFETCH(int, game);
        QFETCH(QString, message);
        ExportTestWindow* window = Start(game);
        if (game == 2) {
            window->content<QuestionDocument>().QuestionSlots[0] = {u"天"_s, u"mk"_s};
            // Index 1 is question 2 to the teacher, which is the number the expected message
            // names.
            window->content<QuestionDocument>().QuestionSlots[1] = {u"地"_s, QString()};
        }
        // The space in the middle is the half-width character that gets the passage refused.
        if (game == 5)
            window->content<PassageDocument>().Passage = u"床前明月光 疑是地上霜"_s;
        const QString before = EditorState.ExportLocation;
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        window->ExportClicked();
        // A single dialog, the warning, shows that the folder browser never opened.
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen.at(0).text, message);
        QCOMPARE(driver.seen.at(0).title, AppTitle);
        QCOMPARE(driver.seen.at(0).icon, QMessageBox::Warning);
        QCOMPARE(EditorState.ExportLocation, before);
        QVERIFY(Folders(before).isEmpty());
    }

    void cancelledBrowserChangesNothing()
    {
        ExportTestWindow* window = Start(2);
        Fill(window);
        const QString before = EditorState.ExportLocation;
        ModalDriver driver;
        driver.cancelFileDialog();
        window->ExportClicked();
        // The one dialog is the browser itself: cancelling brings no message after it.
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(EditorState.ExportLocation, before);
        QVERIFY(Folders(before).isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    void timeLimitTable_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("time"); // 0: refused
        QTest::newRow("10") << u"10"_s << 10;
        // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12. Rounding halves up
        // would give 11 here, and cutting off the fraction would give 11 in the next row.
        QTest::newRow("10.5 gives 10") << u"\"10.5\""_s << 10;
        QTest::newRow("11.5 gives 12") << u"11.5"_s << 12;
        QTest::newRow("abc") << u"abc"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("0") << u"0"_s << 0;
        QTest::newRow("-5") << u"-5"_s << 0;
        QTest::newRow("40000") << u"40000"_s << 0;
    }
    void timeLimitTable()
    {
        QFETCH(QString, value);
        QFETCH(int, time);
        ExportTestWindow* window = Start(3, value);
        Fill(window);
        const QString chosen = m_fixture->Root() + u"out/"_s;
        QVERIFY(QDir().mkpath(chosen));
        ModalDriver driver;
        driver.chooseFolder(chosen);
        driver.answer(QMessageBox::Ok);
        window->ExportClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!driver.pending(), 10000);
        // Past the browser the new location is kept, whatever follows.
        QCOMPARE(EditorState.ExportLocation, chosen);
        // Unlike the content, the limit is refused after the browser, so the location has changed
        // but no game folder may exist.
        if (time == 0) {
            QCOMPARE(driver.seen.last().text, u"注意：無法取得每題作答時限資料，未能匯出遊戲。"_s);
            QCOMPARE(driver.seen.last().icon, QMessageBox::Warning);
            QVERIFY(Folders(chosen).isEmpty());
        } else {
            QCOMPARE(driver.seen.last().text, u"成功匯出遊戲！"_s);
            // The export also leaves the rounded limit in the document, not only in typing.xml.
            QCOMPARE(window->Document().TimeLimit, time);
            QVERIFY(ReadBytes(chosen + u"詞組訓練營_001/data/typing.xml"_s)
                        .contains("time=\"" + QByteArray::number(time) + "\""));
        }
    }

    void gapsAndTooManyFolders_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<int>("expected"); // 0: too many
        // With 001 and 003 taken the lowest free number is 002, not one past the highest.
        QTest::newRow("gap reused") << 2 << QList<int>{1, 3} << 2;
        QTest::newRow("all 999 taken") << 2 << QList<int>() << 0;
        QTest::newRow("all 999 taken, game 5 too") << 5 << QList<int>() << 0;
    }
    void gapsAndTooManyFolders()
    {
        QFETCH(int, game);
        QFETCH(QList<int>, taken);
        QFETCH(int, expected);
        ExportTestWindow* window = Start(game);
        Fill(window);
        const QString chosen = m_fixture->Root() + u"full/"_s;
        // The rows for a full location leave the list empty, and it is filled here with 1 to 999.
        if (expected == 0)
            for (int n = 1; n <= 999; ++n)
                taken << n;
        // Padded to three digits as the command names its folders, so 7 becomes _007; without the
        // zeros the folders would not count as taken.
        for (int n : taken)
            QVERIFY(QDir().mkpath(chosen + GameTitleOf(game) + u"_%1"_s.arg(n, 3, 10, QLatin1Char('0'))));
        ModalDriver driver;
        driver.chooseFolder(chosen);
        driver.answer(QMessageBox::Ok);
        window->ExportClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!driver.pending(), 10000);
        QCOMPARE(EditorState.ExportLocation, chosen);
        if (expected == 0) {
            QCOMPARE(driver.seen.last().text, u"這個儲存位置已有太多遊戲資料夾，請選擇匯出至其他位置。"_s);
            // Still the 999 made above, so no further folder was added.
            QCOMPARE(Folders(chosen).size(), 999);
        } else {
            const QString folder = chosen + GameTitleOf(game) + u"_%1/"_s.arg(expected, 3, 10, QLatin1Char('0'));
            QVERIFY(QFile::exists(folder + u"data/typing.xml"_s));
            QCOMPARE(m_opened, QStringList{folder});
        }
    }

    void failedExportLeavesNothingBehind()
    {
        ExportTestWindow* window = Start(2);
        Fill(window);
        // Takes the game program out of the template, so the content check passes and the failure
        // comes from the writing itself.
        QVERIFY(QFile::remove(EditorState.AppFolder + u"data/game2/"_s + GameProgramName(2)));
        // One level deeper than in the other tests, so the second export can check that the
        // browser opens in the parent, out.
        const QString chosen = m_fixture->Root() + u"out/week1/"_s;
        QVERIFY(QDir().mkpath(chosen));
        {
            // The block ends this driver before the second one is made, so the two are never at
            // work together.
            ModalDriver driver;
            driver.chooseFolder(chosen);
            driver.answer(QMessageBox::Ok);
            window->ExportClicked();
            QTRY_VERIFY_WITH_TIMEOUT(!driver.pending(), 10000);
            QCOMPARE(driver.seen.last().text, u"注意：無法匯出遊戲。"_s);
            QCOMPARE(driver.seen.last().icon, QMessageBox::Warning);
            // Beneath it, what failed.
            QVERIFY2(driver.seen.last().informativeText.contains(GameProgramName(2)),
                     qPrintable(driver.seen.last().informativeText));
        }
        QVERIFY(m_opened.isEmpty());
        // Whole or absent: neither the game folder nor the one it was built under stays.
        QCOMPARE(QDir(chosen).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

        // The next export takes the free number; the browser opens at the location just used.
        QVERIFY(WriteBytes(EditorState.AppFolder + u"data/game2/"_s + GameProgramName(2), "#!/bin/sh\n"));
        ModalDriver again;
        again.chooseFolder(chosen);
        again.answer(QMessageBox::Ok);
        window->ExportClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!again.pending(), 10000);
        // The browser shows the folder just used, selected inside its parent.
        QCOMPARE(again.seen.first().directory, m_fixture->Root() + u"out"_s);
        QCOMPARE(again.seen.last().text, u"成功匯出遊戲！"_s);
        // Number 001 again: the failed export did not use it up.
        QCOMPARE(m_opened, QStringList{chosen + u"單字練習區_001/"_s});
        QCOMPARE(QDir(chosen).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{u"單字練習區_001"_s});
        QVERIFY(QFile::exists(chosen + u"單字練習區_001/data/opening.swf"_s));
    }

    // A destination that fills part-way through the export: the teacher is told the disk is full, and
    // nothing of the game is left on it.
    void fullDiskExportSaysSoAndLeavesNothing()
    {
        ExportTestWindow* window = Start(2);
        Fill(window);
        // A game program larger than the whole disk.
        QVERIFY(WriteBytes(EditorState.AppFolder + u"data/game2/"_s + GameProgramName(2),
                           QByteArray(256 * 1024, 'x')));
        const QString chosen = m_fixture->Root() + u"small disk/"_s;
        QVERIFY(QDir().mkpath(chosen));
        // Mounted over the chosen folder, which therefore has to exist first. The 256 KiB program
        // cannot fit into 64 KiB. The disk lives to the end of the test, so the last listing looks
        // at it and not at the folder beneath.
        const SmallDisk disk(chosen, 64 * 1024);
        if (!disk.mounted())
            QSKIP("a full disk needs a small tmpfs, which only root may mount");
        ModalDriver driver;
        driver.chooseFolder(chosen);
        driver.answer(QMessageBox::Ok);
        window->ExportClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!driver.pending(), 10000);
        QCOMPARE(driver.seen.last().text, u"注意：無法匯出遊戲。"_s);
        // The line break is part of the check: the plain reason stands on a line of its own, ahead
        // of any detail.
        QVERIFY2(driver.seen.last().informativeText.startsWith(u"磁碟空間不足\n"_s),
                 qPrintable(driver.seen.last().informativeText));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(QDir(chosen).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void withoutFileBrowserSaysWhere()
    {
        ExportTestWindow* window = Start(4);
        Fill(window);
        m_browserAvailable = false;
        const QString chosen = m_fixture->Root() + u"out"_s; // no slash: one is added
        QVERIFY(QDir().mkpath(chosen));
        ModalDriver driver;
        driver.chooseFolder(chosen);
        driver.answer(QMessageBox::Ok);
        // A second Ok, for the message that names the folder when no file browser could show it.
        driver.answer(QMessageBox::Ok);
        window->ExportClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!driver.pending(), 10000);
        QCOMPARE(EditorState.ExportLocation, chosen + u"/"_s);
        QCOMPARE(driver.seen.size(), 3);
        QCOMPARE(driver.seen.at(1).text, u"成功匯出遊戲！"_s);
        QVERIFY(driver.seen.at(2).text.contains(QDir::toNativeSeparators(chosen + u"/句子試煉場_001/"_s)));
    }

    // The sentence window of game 4 as the teacher uses it: its own check, then the slots' writer.
    void sentenceWindowExportsItsSlots()
    {
        // Start is used for its fixture and paths only. Its window is unloaded so that Load can
        // make the real one, once RegisterGameWindows has replaced the test's factory.
        ExportTestWindow* stand = Start(4);
        UnloadGameWindow(stand);
        RegisterGameWindows();
        auto* window = qobject_cast<frmGame4*>(GameWindow::Load(4));
        ExportWith(window);
        // Puts the test's factories back before the first check that could end this test early.
        // The window already made is not affected.
        for (int game = 2; game <= 4; ++game)
            GameWindow::RegisterFactory(game, [game] { return new ExportTestWindow(game); });
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Index 2 is question 3, so its recording is 0003.mp3. A sentence needs no codes, hence
        // the empty answer.
        window->Document().QuestionSlots[2] = {u"我愛上學。"_s, QString()};
        window->RefreshGame();
        QVERIFY(WriteBytes(EditorState.GameFolder + u"0003.mp3"_s, "ID3 voice"));
        const QString chosen = m_fixture->Root() + u"out/"_s;
        QVERIFY(QDir().mkpath(chosen));
        ModalDriver driver;
        driver.chooseFolder(chosen);
        driver.answer(QMessageBox::Ok);
        QTest::mouseClick(window->btnExport, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY_WITH_TIMEOUT(!driver.pending(), 10000);
        QCOMPARE(driver.seen.last().text, u"成功匯出遊戲！"_s);
        // Compared byte for byte, with the byte-order mark and CR LF that Document adds. The total
        // is 1 because only filled slots count, while the recording keeps the number of its slot.
        // The time is the 10 of Start's default.
        QCOMPARE(ReadBytes(chosen + u"句子試煉場_001/data/typing.xml"_s),
                 Document({u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s, u"<typing>"_s, u"\t<game/>"_s,
                           u"\t<questions total_que=\"1\">"_s,
                           u"\t\t<question time=\"10\" qn=\"我愛上學。\" audio=\"content/0003.mp3\"/>"_s,
                           u"\t</questions>"_s, u"</typing>"_s}));
        QVERIFY(QFile::exists(chosen + u"句子試煉場_001/data/content/0003.mp3"_s));
    }
};

// The tests show and click widgets, which need the QApplication that this macro creates; the
// guiless variant would not do.
QTEST_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
