/*
 * Opens game windows one at a time through EditorFixture and checks what they share: where the
 * buttons sit, which folders and titles loading sets, how paging stops, and how the music file is
 * chosen, played and removed. The tests click the real buttons and read the result from the
 * window's public fields and from the global EditorState. A ModalDriver is given its answers
 * before the click that opens a dialog, and its list of seen dialogs is checked afterwards. Each
 * test starts its own window, and cleanup closes whichever one is still current.
 */
#include "editorfixture.h"
#include "modaldriver.h"
#include "shell/projectcommands.h"
#include "ui/hotbutton.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

using namespace Qt::StringLiterals;

// The common frame of the game windows: layout, caption, paging and the music buttons.
class TestGameWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // The path ends in ".MP3" in capitals on purpose: the music test picks this file to show that
    // the extension check ignores case.
    QString m_tone;

    // Looks only among the window's direct children, so a button of the same name deeper down is
    // not found. The result is null when the name is unknown, so callers check it before use.
    static HotButton* button(GameWindow* window, const QString& name)
    {
        return window->findChild<HotButton*>(name, Qt::FindDirectChildrenOnly);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        EditorFixture::Prepare(m_tmp.path());
        m_tone = m_tmp.path() + u"/tone.MP3"_s;
        QVERIFY(EditorFixture::MakeMp3(m_tone, 1.0));
    }

    // QtTest runs this after every test function and data row, also when a check has failed and
    // the test returned early, so an open window does not reach the next one.
    void cleanup() { EditorFixture::CloseGame(EditorState.CurrentGameWindow); }

    void frameControlsAtTheirPlaces_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("toolTip");
        // Game 2 has paging and game 5 has none, so the pair covers both layouts: 9 common buttons
        // each plus 2 paging buttons for game 2, which makes 20 rows.
        for (int game : {2, 5}) {
            const auto row = [&](const char* name, QRect rect, const QString& tip) {
                QTest::addRow("game %d %s", game, name) << game << QString::fromLatin1(name) << rect << tip;
            };
            row("btnClose", {971, 25, 22, 22}, u"關閉"_s);
            row("btnHelp", {941, 25, 22, 22}, u"說明"_s);
            row("btnBack", {822, 689, 42, 42}, u"返回"_s);
            row("btnSave", {874, 689, 42, 42}, u"儲存"_s);
            row("btnExport", {925, 689, 42, 42}, u"匯出"_s);
            row("btnBrowseBgm", {616, 696, 27, 27}, u"瀏覽"_s);
            row("btnPlayBgm", {649, 696, 27, 27}, u"播放"_s);
            // Stop has the same rectangle as Play. The two take turns in one place, so moving one
            // means moving the other.
            row("btnStopBgm", {649, 696, 27, 27}, u"停止"_s);
            row("btnDeleteBgm", {681, 696, 27, 27}, u"移除"_s);
            if (game != 5) {
                row("btnPrevious", {104, 697, 27, 27}, u"上一頁"_s);
                row("btnNext", {286, 697, 27, 27}, u"下一頁"_s);
            }
        }
    }

    void frameControlsAtTheirPlaces()
    {
        QFETCH(int, game);
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, toolTip);
        GameWindow* window = EditorFixture::StartGame(game);
        HotButton* b = button(window, name);
        QVERIFY(b);
        QCOMPARE(b->geometry(), geometry);
        QCOMPARE(b->toolTip(), toolTip);
        // A button can have the right place and tool tip and still draw nothing, so its picture is
        // checked as well.
        QVERIFY(!b->CurrentPicture().isNull());
    }

    void loadingSetsTheFrame()
    {
        GameWindow* window = EditorFixture::StartGame(2);
        QCOMPARE(window->size(), QSize(1024, 768));
        QCOMPARE(window->windowTitle(), u"遊戲翠嵐　自定考測題目工具 - 單字練習區"_s);
        QCOMPARE(EditorState.CurrentGameWindow.data(), window);
        // Two roots are in play: the project's own files go under the work folder, while the data
        // that comes with the editor is read from the application folder.
        QCOMPARE(EditorState.GameFolder, EditorState.WorkFolder + u"game2/"_s);
        QCOMPARE(window->GameDataPath, EditorState.AppFolder + u"data/game2/"_s);
        QCOMPARE(window->BgmPath, EditorState.GameFolder + u"bgm.mp3"_s);
        // The drag label spans the whole 1024 x 768 window, not just a caption strip.
        QCOMPARE(window->lblDrag->geometry(), QRect(0, 0, 1024, 768));
        QCOMPARE(window->lblPage->geometry(), QRect(179, 697, 54, 32));
        QCOMPARE(window->lblPage->text(), u"1 / 5"_s);
        // A new project has no music file yet, so Browse is the one music button that can be used.
        QVERIFY(!window->btnPlayBgm->Enabled());
        QVERIFY(!window->btnStopBgm->Enabled());
        QVERIFY(!window->btnDeleteBgm->Enabled());
        QVERIFY(window->btnBrowseBgm->Enabled());
        QCOMPARE(window->HelpPage(), u"Help/game2.htm"_s);
        // Game 5 has no paging.
        EditorFixture::CloseGame(window);
        GameWindow* game5 = EditorFixture::StartGame(5);
        // The pointer itself is null in a window without paging, so code shared by the games has
        // to test lblPage before using it.
        QVERIFY(!game5->lblPage);
        QCOMPARE(game5->windowTitle(), u"遊戲翠嵐　自定考測題目工具 - 詩文挑戰站"_s);
    }

    void pagingStopsAtBothEnds()
    {
        GameWindow* window = EditorFixture::StartGame(3);
        // Already on page 1, so this click must leave both the number and the label alone.
        QTest::mouseClick(window->btnPrevious, Qt::LeftButton);
        QCOMPARE(window->CurPage, 1);
        QCOMPARE(window->lblPage->text(), u"1 / 5"_s);
        QTest::mouseClick(window->btnNext, Qt::LeftButton);
        QCOMPARE(window->lblPage->text(), u"2 / 5"_s);
        // The window is on page 2. Three of the five clicks reach page 5 and the other two must do
        // nothing.
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(window->btnNext, Qt::LeftButton);
        QCOMPARE(window->CurPage, 5);
        QCOMPARE(window->lblPage->text(), u"5 / 5"_s);
        // A click while the page is being refilled is ignored.
        window->IsFilling = true;
        QTest::mouseClick(window->btnPrevious, Qt::LeftButton);
        window->IsFilling = false;
        QCOMPARE(window->CurPage, 5);
        // Turning pages is not an edit, so the project stays unmarked after all these clicks.
        QVERIFY(!EditorState.IsDirty);
    }

    void musicBrowsePlayEndDelete()
    {
        GameWindow* window = EditorFixture::StartGame(2);
        // Later checks ask isVisible() of the Play button, which is false for any child of a
        // window that is not shown.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        {
            // Cancelling changes nothing and marks nothing.
            ModalDriver driver;
            // The answer is queued before the click because the dialog opens inside it: the check
            // right after the click already finds the dialog seen and closed.
            driver.cancelFileDialog();
            QTest::mouseClick(window->btnBrowseBgm, Qt::LeftButton);
            QCOMPARE(driver.seen.size(), 1);
            QCOMPARE(driver.seen.first().nameFilters, QStringList{u"Mp3 files (*.mp3)"_s});
            QVERIFY(!EditorState.IsDirty);
            QCOMPARE(window->windowTitle(), u"遊戲翠嵐　自定考測題目工具 - 單字練習區"_s);
        }
        {
            // Not an MP3 by its extension.
            const QString text = m_tmp.path() + u"/notes.txt"_s;
            QFile file(text);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.close();
            ModalDriver driver;
            driver.chooseFile(text);
            driver.answer(QMessageBox::Ok);
            QTest::mouseClick(window->btnBrowseBgm, Qt::LeftButton);
            // Entry 0 is the file dialog and entry 1 the error message. The check keeps trying, so
            // the message may also come a little after the click returns.
            QTRY_COMPARE(driver.seen.size(), 2);
            QCOMPARE(driver.seen.at(1).text, u"這不是正確的 Mp3 檔案。"_s);
            QCOMPARE(driver.seen.at(1).icon, QMessageBox::Critical);
            // The refused file must not have been copied into the project.
            QVERIFY(!QFileInfo::exists(window->BgmPath));
        }
        {
            // Capital letters in the extension are accepted.
            ModalDriver driver;
            driver.chooseFile(m_tone);
            QTest::mouseClick(window->btnBrowseBgm, Qt::LeftButton);
            // Browse copies the chosen file: tone.MP3 stays where it was and the project gets its
            // own bgm.mp3 in the game folder.
            QVERIFY(QFileInfo::exists(window->BgmPath));
            // The folder of the chosen file is remembered with its closing slash.
            QCOMPARE(EditorState.MusicLocation, m_tmp.path() + u"/"_s);
        }
        QVERIFY(EditorState.IsDirty);
        // The first edit replaces the game's name in the title with the project's name and a star.
        QCOMPARE(window->windowTitle(), u"遊戲翠嵐　自定考測題目工具 - Untitled*"_s);
        QVERIFY(window->btnPlayBgm->Enabled());
        QVERIFY(window->btnDeleteBgm->Enabled());

        QTest::mouseClick(window->btnPlayBgm, Qt::LeftButton);
        // While music plays, Play gives way to Stop, and Browse and Remove are disabled, so the
        // file in use cannot be replaced or deleted by a click.
        QVERIFY(window->IsPlayingBgm);
        QVERIFY(!window->btnPlayBgm->isVisible());
        QVERIFY(window->btnStopBgm->Enabled());
        QVERIFY(!window->btnBrowseBgm->Enabled());
        QVERIFY(!window->btnDeleteBgm->Enabled());
        // The music ends; Play comes back within the poll.
        QTRY_VERIFY_WITH_TIMEOUT(!window->IsPlayingBgm, 10000);
        QVERIFY(window->btnPlayBgm->isVisible());
        QVERIFY(window->btnDeleteBgm->Enabled());

        // Started a second time so that the remove command below meets music that is still
        // playing.
        QTest::mouseClick(window->btnPlayBgm, Qt::LeftButton);
        QVERIFY(window->IsPlayingBgm);
        {
            ModalDriver driver;
            driver.answer(QMessageBox::No);
            // Remove is disabled while the music plays; the command stops the music all the same.
            QVERIFY(!window->btnDeleteBgm->Enabled());
            // Called directly, since a mouse click on a disabled button would not reach the
            // command.
            window->DeleteBgmClicked();
            QCOMPARE(driver.seen.size(), 1);
            QCOMPARE(driver.seen.first().text, u"您是否要移除背景音樂？"_s);
            QCOMPARE(driver.seen.first().icon, QMessageBox::Question);
        }
        // No keeps the file; the music has been stopped all the same.
        QVERIFY(!window->IsPlayingBgm);
        QVERIFY(QFileInfo::exists(window->BgmPath));
        {
            ModalDriver driver;
            driver.answer(QMessageBox::Yes);
            // The button works again here because the refused removal above had already stopped
            // the music.
            QTest::mouseClick(window->btnDeleteBgm, Qt::LeftButton);
        }
        QVERIFY(!QFileInfo::exists(window->BgmPath));
        QVERIFY(!window->btnPlayBgm->Enabled());
        QVERIFY(!window->btnDeleteBgm->Enabled());
    }

    void exportButtonAsksTheShellToExport()
    {
        GameWindow* window = EditorFixture::StartGame(4);
        // Counts the window's requests. One click must give one request, and the message below
        // shows that the request is also acted on.
        QSignalSpy asked(window, &GameWindow::ExportRequested);
        // Nothing is set yet: the export command answers with the rule the empty project breaks.
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        QTest::mouseClick(window->btnExport, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen[0].text, QStringLiteral("注意：您未有設定任何題目，未能匯出遊戲。"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestGameWindow)
#include "tst_gamewindow.moc"
