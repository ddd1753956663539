/*
 * Tests the full windows of games 2, 3 and 4, where ten visible rows show one page of a document
 * with 50 slots. Typing goes from a row into the document, and turning the page fills the rows
 * again from it. Further tests cover the sound device shared by music and recordings, the choice
 * of input scheme, and the way of a project into an archive and back. Going back deletes the
 * window and the game's working folder, so whatever a reopened project shows has come from the
 * archive.
 */
#include "core/inifile.h"
#include "core/textfile.h"
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "editorfixture.h"
#include "export/exportwriters.h"
#include "games/ctlgamerow.h"
#include "games/frmquestiongame.h"
#include "modaldriver.h"
#include "shell/projectarchive.h"
#include "shell/startup.h"
#include "storage/modzip.h"
#include "ui/hotbutton.h"

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

// The windows of games 2, 3 and 4 with real rows, databases, sound server, encoder and archives.
class TestQuestionWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Path of a made-up tone that serves both as background music and as a slot's recording.
    QString m_tone;
    // Counts up for archives and export folders alike, so that no test writes over the output of
    // another.
    int m_serial = 0;

    static QString charCodes(const QString& text)
    {
        clsSqlDb db;
        db.ConnectDB(EditorState.AppFolder + u"data/lum_char.db"_s);
        return LookupCodeText(db, u"Char"_s, text, u","_s);
    }

    // Starts a recording and leaves it running once Stop can be used. How the recording ends is
    // what the calling tests are about.
    static void record(ctlGameRow* row)
    {
        QTest::mouseClick(row->btnRec, Qt::LeftButton);
        QVERIFY(row->IsRecording);
        QTRY_VERIFY_WITH_TIMEOUT(row->btnStop->Enabled(), 3000);
    }

    QString archivePath() { return m_tmp.path() + u"/p%1.lum"_s.arg(++m_serial); }

    // Back to the main window as the teacher leaves a saved project.
    static void leave(GameWindow* window)
    {
        // Makes the project count as saved, since no ModalDriver is set up here to answer a
        // question about unsaved work.
        EditorState.IsDirty = false;
        QTest::mouseClick(window->btnBack, Qt::LeftButton);
        // The window is deleted through a deferred event, which would otherwise wait for the event
        // loop. Sending it now makes the window go at once, and the pointer to the current window
        // with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!EditorState.CurrentGameWindow);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        EditorFixture::Prepare(m_tmp.path());
        m_tone = m_tmp.path() + u"/tone.mp3"_s;
        // Three seconds are enough for the music to be still playing after two ticks of its poll,
        // which the test of music and recordings relies on.
        QVERIFY(EditorFixture::MakeMp3(m_tone, 3.0));
    }

    void cleanup() { EditorFixture::CloseGame(EditorState.CurrentGameWindow); }

    void typingOnPage3FillsSlot25()
    {
        frmQuestionGame* window = EditorFixture::StartQuestionGame(2);
        QTest::mouseClick(window->btnNext, Qt::LeftButton);
        QTest::mouseClick(window->btnNext, Qt::LeftButton);
        QCOMPARE(window->lblPage->text(), u"3 / 5"_s);
        // Row indexes count from 0 on each page: the fifth row of page 3 is slot 2 * 10 + 5 = 25,
        // kept at index 24 of the document.
        ctlGameRow* row = window->Row(4);
        QCOMPARE(row->ID, 25);
        QCOMPARE(row->lblID->text(), u"25"_s);
        QCOMPARE(row->geometry(), QRect(92, frmQuestionGame::RowTops.at(4), 824, 42));
        EditorFixture::CommitText(row->txt, u"明"_s);
        QCOMPARE(window->Document().QuestionSlots.at(24).Text, u"明"_s);
        QCOMPARE(window->Document().QuestionSlots.at(24).Ans, charCodes(u"明"_s));
        // Without this check the comparison above would also pass if both the window and the
        // database gave nothing.
        QVERIFY(!window->Document().QuestionSlots.at(24).Ans.isEmpty());
        QCOMPARE(window->windowTitle(), u"遊戲翠嵐　自定考測題目工具 - Untitled*"_s);
        // Turning the pages keeps it.
        QTest::mouseClick(window->btnNext, Qt::LeftButton);
        // The same row of page 4 now stands for slot 35, and its box must be empty and not show
        // what was typed for slot 25.
        QCOMPARE(window->Row(4)->ID, 35);
        QCOMPARE(window->Row(4)->txt->Text(), QString());
        QTest::mouseClick(window->btnPrevious, Qt::LeftButton);
        QCOMPARE(window->Row(4)->txt->Text(), u"明"_s);
        QCOMPARE(window->Row(4)->txtAns->Text(), charCodes(u"明"_s));
        // A character without codes empties the answer of its slot.
        EditorFixture::ClearBox(window->Row(4)->txt);
        EditorFixture::CommitText(window->Row(4)->txt, u"x"_s);
        QCOMPARE(window->Document().QuestionSlots.at(24).Text, u"x"_s);
        QCOMPARE(window->Document().QuestionSlots.at(24).Ans, QString());
    }

    void filledPageMarksNothingUntilEdited()
    {
        frmQuestionGame* window = EditorFixture::StartQuestionGame(3);
        // Written straight into the document, past the boxes. RefreshGame then fills the rows, and
        // that filling must not be taken for typing, or opening a project would mark it as changed
        // at once.
        window->Document().QuestionSlots[0] = {u"中文"_s, u"lyk"_s};
        window->RefreshGame();
        QCOMPARE(window->Row(0)->txt->Text(), u"中文"_s);
        QCOMPARE(window->Row(0)->txtAns->Text(), u"lyk"_s);
        QVERIFY(!EditorState.IsDirty);
        QCOMPARE(window->windowTitle(), u"遊戲翠嵐　自定考測題目工具 - 詞組訓練營"_s);
    }

    void sentencesAreCutAtTwenty()
    {
        frmQuestionGame* window = EditorFixture::StartQuestionGame(4);
        // Game 4 has questions only, so its rows have no answer box and the pointer is null.
        QVERIFY(!window->Row(0)->txtAns);
        // The sentence has 23 characters, the two commas included. The last three, 開心呢, are
        // dropped.
        EditorFixture::CommitText(window->Row(0)->txt, u"我們今天一起去公園玩，天氣很好，大家都很開心呢"_s);
        QCOMPARE(window->Document().QuestionSlots.at(0).Text, u"我們今天一起去公園玩，天氣很好，大家都很"_s);
        QCOMPARE(AdvTextBox::CountCharacters(window->Document().QuestionSlots.at(0).Text), 20);
    }

    // The page turn has to stop and save the recording while the row still stands for slot 3. If
    // the row took its new number first, the sound would end up under slot 13.
    void turningThePageWhileRecordingKeepsTheRecording()
    {
        frmQuestionGame* window = EditorFixture::StartQuestionGame(2);
        ctlGameRow* row = window->Row(2);
        record(row);
        QTest::mouseClick(window->btnNext, Qt::LeftButton);
        QCOMPARE(window->CurPage, 2);
        // The row object survives the page turn and is filled anew, so the old pointer can still
        // be asked.
        QVERIFY(!row->IsRecording);
        QVERIFY(QFileInfo::exists(EditorState.GameFolder + u"0003.wav"_s));
        QVERIFY(EditorState.IsDirty);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(EditorState.GameFolder + u"0003.mp3"_s), 30000);
        // Page 2's third row is slot 13, without a recording; page 1's shows slot 3 with its recording.
        QVERIFY(!window->Row(2)->btnPlay->Enabled());
        QTest::mouseClick(window->btnPrevious, Qt::LeftButton);
        QVERIFY(window->Row(2)->btnPlay->Enabled());
        QVERIFY(window->Row(2)->btnDelete->Enabled());
    }

    void musicAndRecordingNeverCutEachOff()
    {
        frmQuestionGame* window = EditorFixture::StartQuestionGame(2);
        QVERIFY(CopyFile_FSO(m_tone, window->BgmPath));
        // The music was copied into place without Browse, so the window has to be told that there
        // is a file to play.
        window->SetBgmButtons(GameWindow::BgmMode::Show, true);

        // Music started while a row records: the recording is stopped and kept first.
        ctlGameRow* row = window->Row(0);
        record(row);
        // Music and recordings share one sound device, so starting one has to end the other in an
        // orderly way. Here the unfinished recording must be kept as a file and its row must go
        // back to idle.
        QTest::mouseClick(window->btnPlayBgm, Qt::LeftButton);
        QVERIFY(!row->IsRecording);
        QVERIFY(QFileInfo::exists(row->WavPath()));
        QVERIFY(row->btnRec->isVisible());
        QVERIFY(row->btnPlay->Enabled());
        QVERIFY(window->IsPlayingBgm);
        QVERIFY(!window->btnPlayBgm->isVisible());
        // Two ticks of the music's poll leave the music playing.
        QSignalSpy polls(window->TimerElapsed, &QTimer::timeout);
        QVERIFY(polls.wait(5000));
        QVERIFY(polls.wait(5000));
        // Asks the device itself, so a button state that only looks right is not enough.
        QCOMPARE(GetDeviceMode(), u"playing"_s);
        QVERIFY(window->IsPlayingBgm);

        // A row recording while the music plays: the music stops first and its buttons say so.
        ctlGameRow* other = window->Row(1);
        // The same clash the other way round. The poll must end with the music, because a tick
        // that finds no music playing could otherwise act on the device that is now recording.
        record(other);
        QVERIFY(!window->IsPlayingBgm);
        QVERIFY(window->btnPlayBgm->isVisible());
        QVERIFY(window->btnPlayBgm->Enabled());
        QVERIFY(!window->btnStopBgm->Enabled());
        // The music's poll no longer runs, so nothing stops the recording.
        QVERIFY(!window->TimerElapsed->isActive());
        QVERIFY(other->IsRecording);
        QCOMPARE(GetDeviceMode(), u"recording"_s);
        QTest::mouseClick(other->btnStop, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(other->WavPath()));

        // A row's playback stops the music as well.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(row->Mp3Path()), 30000);
        QTest::mouseClick(window->btnPlayBgm, Qt::LeftButton);
        QVERIFY(window->IsPlayingBgm);
        QTest::mouseClick(row->btnPlay, Qt::LeftButton);
        QVERIFY(row->IsPlaying);
        QVERIFY(!window->IsPlayingBgm);
        QVERIFY(window->btnPlayBgm->isVisible());
    }

    void saveBackOpenBringsEverythingBack_data()
    {
        QTest::addColumn<int>("game");
        QTest::newRow("game 2") << 2;
        QTest::newRow("game 3") << 3;
        QTest::newRow("game 4") << 4;
    }

    void saveBackOpenBringsEverythingBack()
    {
        QFETCH(int, game);
        // Besides plain text, each set holds characters with a meaning in SQL or XML. The last
        // sentence starts with a character outside the basic plane, which takes two QChars and
        // must not be split.
        const QStringList texts =
            game == 2   ? QStringList{u"日"_s, u"'"_s, u"&"_s, u"明"_s}
            : game == 3 ? QStringList{u"中文"_s, u"A'B"_s, u"&<>\""_s, u"學校"_s}
                        : QStringList{u"我愛上學。"_s, u"It's <b>&amp;</b>"_s, u"\"引號\""_s, u"𠀋字"_s};
        frmQuestionGame* window = EditorFixture::StartQuestionGame(game);
        // Slots 1, 12, 37 and 50, over three pages.
        const QList<int> slotNumbers{1, 12, 37, 50};
        for (int i = 0; i < slotNumbers.size(); ++i) {
            const int n = slotNumbers.at(i);
            // Ten slots make a page: slot 37 is on page 36 / 10 + 1 = 4, in the row with index 36
            // % 10 = 6.
            while (window->CurPage < (n - 1) / 10 + 1)
                QTest::mouseClick(window->btnNext, Qt::LeftButton);
            while (window->CurPage > (n - 1) / 10 + 1)
                QTest::mouseClick(window->btnPrevious, Qt::LeftButton);
            EditorFixture::CommitText(window->Row((n - 1) % 10)->txt, texts.at(i));
            // A text without codes gets a typed answer, so that each filled slot has something to
            // compare later. HasAnswers is asked first because game 4 has no answer box to type
            // into.
            if (window->HasAnswers() && window->Document().QuestionSlots.at(n - 1).Ans.isEmpty())
                EditorFixture::CommitText(window->Row((n - 1) % 10)->txtAns, u"hand"_s);
        }
        QVERIFY(CopyFile_FSO(m_tone, window->BgmPath));
        // Stands in for a recording of slot 12. The archive takes it from the game folder, so no
        // sound device is needed here.
        QVERIFY(CopyFile_FSO(m_tone, EditorState.GameFolder + u"0012.mp3"_s));
        // A copy, since leaving the window destroys the document it came from.
        const QuestionSlotList saved = window->Document().QuestionSlots;
        const QString path = archivePath();
        QVERIFY(WriteProjectArchive(path));
        leave(window);
        // The working folder is gone, so the project opened next cannot be reading files left over
        // from before.
        QVERIFY(!QFileInfo::exists(EditorState.WorkFolder + u"game%1"_s.arg(game)));

        QVERIFY(ReadProjectArchive(path));
        // Opening an archive makes the new window the current one. The cast gives null if it is
        // not a window with questions.
        auto* opened = qobject_cast<frmQuestionGame*>(EditorState.CurrentGameWindow.data());
        QVERIFY(opened);
        QCOMPARE(opened->Game(), game);
        opened->show();
        QCOMPARE(opened->Document().QuestionSlots.size(), 50);
        // Compares all 50 slots and not just the four filled ones, so a text that lands in the
        // wrong slot is noticed.
        for (int n = 1; n <= 50; ++n) {
            QCOMPARE(opened->Document().QuestionSlots.at(n - 1).Text, saved.at(n - 1).Text);
            QCOMPARE(opened->Document().QuestionSlots.at(n - 1).Ans, saved.at(n - 1).Ans);
        }
        QCOMPARE(opened->Document().QuestionSlots.at(0).Text, texts.at(0));
        QCOMPARE(opened->Row(0)->txt->Text(), texts.at(0));
        QVERIFY(opened->btnPlayBgm->Enabled());
        // Slot 12's recording shows in the second row of page 2.
        QTest::mouseClick(opened->btnNext, Qt::LeftButton);
        QVERIFY(opened->Row(1)->btnPlay->Enabled());
        QVERIFY(opened->Row(1)->btnDelete->Enabled());
        QVERIFY(!opened->Row(2)->btnPlay->Enabled());
        QVERIFY(!EditorState.IsDirty);
        // All 50 text files were written, empty ones too.
        for (int n = 1; n <= 50; ++n) {
            QVERIFY(QFileInfo::exists(EditorState.GameFolder + SlotTextFileName(n)));
            // Answer files exist for each slot in games 2 and 3 and for none in game 4.
            QCOMPARE(QFileInfo::exists(EditorState.GameFolder + SlotAnsFileName(n)), game != 4);
        }
    }

    void quickSchemeLooksEveryAnswerUpAgainAndTravels_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QStringList>("texts");
        // The expected Quick codes, one for each text. A phrase joins those of its characters
        // without a comma: 倉頡 is "or" and "gc", so "orgc".
        QTest::addColumn<QStringList>("quick");
        // The code of 一 is a single letter. First and last are then the same letter, and it is
        // written once.
        QTest::newRow("game 2: first and last letters of each character's codes")
            << 2 << QStringList{u"我"_s, u"倉"_s, u"頡"_s, u"一"_s}
            << QStringList{u"hi"_s, u"or"_s, u"gc"_s, u"m"_s};
        // 倉頡 is no phrase of the phrase database: its Quick code comes from its characters all the same.
        QTest::newRow("game 3: the characters' Quick codes in a row")
            << 3 << QStringList{u"我們"_s, u"倉頡"_s, u"我們"_s, u"倉頡"_s}
            << QStringList{u"hion"_s, u"orgc"_s, u"hion"_s, u"orgc"_s};
    }

    // The visible choice switches the project to Quick: every answer, on every page, is looked up again;
    // the export asks for those codes and names the scheme; config.ini keeps it for the next opening.
    void quickSchemeLooksEveryAnswerUpAgainAndTravels()
    {
        QFETCH(int, game);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, quick);
        frmQuestionGame* window = EditorFixture::StartQuestionGame(game);
        QRadioButton* cangjie = window->SchemeButton(InputScheme::Cangjie);
        QRadioButton* quickButton = window->SchemeButton(InputScheme::Quick);
        QVERIFY(cangjie && quickButton);
        QVERIFY(cangjie->isVisible() && cangjie->isChecked());
        QCOMPARE(quickButton->text(), u"速成碼"_s);
        // Slots 1, 2, 23 and 50: the last two on pages not shown.
        const QList<int> slotNumbers{1, 2, 23, 50};
        // These texts go into the document without any lookup, so their answers stay empty until
        // the scheme is switched. That shows the switch works on the document and not only on the
        // visible rows.
        for (int i = 0; i < slotNumbers.size(); ++i)
            window->Document().QuestionSlots[slotNumbers.at(i) - 1].Text = texts.at(i);
        // The first text is typed as well, which gives it a real Cangjie answer to compare with
        // before the switch and after the way back.
        EditorFixture::CommitText(window->Row(0)->txt, texts.at(0));
        const QString cangjieAnswer = window->Document().QuestionSlots.at(0).Ans;
        // If both schemes gave the same code, the switch could fail without being noticed.
        QVERIFY(!cangjieAnswer.isEmpty() && cangjieAnswer != quick.at(0));
        // Cleared so that the mark found further down can come only from the change of scheme.
        EditorState.IsDirty = false;

        QTest::mouseClick(quickButton, Qt::LeftButton);
        QCOMPARE(window->Document().Scheme, InputScheme::Quick);
        QVERIFY(quickButton->isChecked());
        for (int i = 0; i < slotNumbers.size(); ++i)
            QCOMPARE(window->Document().QuestionSlots.at(slotNumbers.at(i) - 1).Ans, quick.at(i));
        // Nothing was typed into this row, so its box shows the code only if the switch also
        // refreshes the visible page.
        QCOMPARE(window->Row(1)->txtAns->Text(), quick.at(1));
        QVERIFY(EditorState.IsDirty);
        // A question typed now is looked up in Quick.
        EditorFixture::CommitText(window->Row(5)->txt, texts.at(1));
        QCOMPARE(window->Document().QuestionSlots.at(5).Ans, quick.at(1));

        // The exported game asks for the Quick codes and says it is Quick.
        const QString exported = m_tmp.path() + u"/export%1"_s.arg(++m_serial);
        QVERIFY(Export(window->Document(), exported, {}));
        QString xml;
        QString error;
        QVERIFY(ReadTextFile(xml, exported + u"/data/typing.xml"_s, u"UTF-8"_s, error));
        QVERIFY2(xml.contains(u"\t<game scheme=\"quick\"/>"_s), qPrintable(xml));
        QStringList answers;
        // Takes the text between ans=" and the next quote from each question line: ans="hi" gives
        // hi.
        for (const QString& line : xml.split(u"\r\n"_s))
            if (line.contains(u"<question "_s))
                answers << line.section(u" ans=\""_s, 1).section(u'"', 0, 0);
        // Slots 1, 2, 6, 23 and 50 in their order. The second code stands twice because slot 6 was
        // given the same text as slot 2.
        QCOMPARE(answers, (QStringList{quick.at(0), quick.at(1), quick.at(1), quick.at(2), quick.at(3)}));

        // Saved and opened again: still Quick, and the choice shows it.
        const QString path = archivePath();
        QVERIFY(WriteProjectArchive(path));
        // Writing the archive also writes config.ini in the work folder, so the scheme can be read
        // there without unpacking.
        QCOMPARE(ReadIniValue(u"Main"_s, u"Scheme"_s, EditorState.WorkFolder + u"config.ini"_s), u"quick"_s);
        leave(window);
        QVERIFY(ReadProjectArchive(path));
        auto* opened = qobject_cast<frmQuestionGame*>(EditorState.CurrentGameWindow.data());
        QVERIFY(opened);
        opened->show();
        QCOMPARE(opened->Document().Scheme, InputScheme::Quick);
        QVERIFY(opened->SchemeButton(InputScheme::Quick)->isChecked());
        // Index 22 is slot 23, which is not on the first page, so its Quick answer came back with
        // the archive.
        QCOMPARE(opened->Document().QuestionSlots.at(22).Ans, quick.at(2));

        // Back to Cangjie: the answers are the Cangjie codes again, and config.ini says so.
        QTest::mouseClick(opened->SchemeButton(InputScheme::Cangjie), Qt::LeftButton);
        QCOMPARE(opened->Document().Scheme, InputScheme::Cangjie);
        // Going back looks the codes up again, so the answer equals the one found before the first
        // switch.
        QCOMPARE(opened->Document().QuestionSlots.at(0).Ans, cangjieAnswer);
        QVERIFY(WriteProjectArchive(archivePath()));
        QCOMPARE(ReadIniValue(u"Main"_s, u"Scheme"_s, EditorState.WorkFolder + u"config.ini"_s),
                 u"cangjie"_s);
    }

    void missingAnswerFileReadsAsEmpty()
    {
        // An archive made by hand: config.ini and game2 with slots 1 to 5, Ans0003 left out.
        const QString source = m_tmp.path() + u"/handmade/"_s;
        QDir().mkpath(source + u"game2"_s);
        // Only the game number is written. Such a short config.ini has to be enough to open the
        // project.
        WriteIniValue(u"Main"_s, u"Game"_s, u"2"_s, source + u"config.ini"_s);
        QString error;
        for (int n = 1; n <= 5; ++n) {
            QVERIFY(WriteTextFile(u"字%1"_s.arg(n), source + u"game2/"_s + SlotTextFileName(n), u"W"_s,
                                  u"UTF-8"_s, error));
            // Slot 4 gets a text but no answer file.
            if (n != 4)
                QVERIFY(WriteTextFile(u"c%1"_s.arg(n), source + u"game2/"_s + SlotAnsFileName(n), u"W"_s,
                                      u"UTF-8"_s, error));
        }
        const QString path = archivePath();
        QVERIFY(ZipFolder(source, path, QString()));
        QVERIFY(ReadProjectArchive(path));
        auto* opened = qobject_cast<frmQuestionGame*>(EditorState.CurrentGameWindow.data());
        QVERIFY(opened);
        QCOMPARE(opened->Document().QuestionSlots.at(3).Text, u"字4"_s);
        QCOMPARE(opened->Document().QuestionSlots.at(3).Ans, QString());
        // The gap must not shift the answers behind it: slot 5 keeps its own c5.
        QCOMPARE(opened->Document().QuestionSlots.at(4).Ans, u"c5"_s);
        // Slot 6 has neither file and reads as an empty slot, so a project with fewer than 50
        // files still opens.
        QCOMPARE(opened->Document().QuestionSlots.at(5).Text, QString());
    }

    void unreadableFileFailsTheOpen()
    {
#ifdef Q_OS_UNIX
        // The project's files are in place, but one of them cannot be read as a file.
        GameWindow* window = LoadGameWindow(3);
        QDir(EditorState.GameFolder).removeRecursively();
        QDir().mkpath(EditorState.GameFolder);
        QString error;
        QVERIFY(WriteTextFile(u"中文"_s, EditorState.GameFolder + SlotTextFileName(1), u"W"_s, u"UTF-8"_s,
                              error));
        // A named pipe exists under the file's name but is no regular file. Opening one for
        // reading normally waits until someone writes to it, so the window has to refuse it or the
        // test would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(EditorState.GameFolder + SlotAnsFileName(1)).constData(), 0600),
                 0);
        const Result opened = window->OpenGame();
        QVERIFY(!opened);
        // The error has to name the file, so that the user can tell which part of the project
        // failed.
        QVERIFY2(opened.error.contains(SlotAnsFileName(1)), qPrintable(opened.error));
        // A failed open leaves no half-loaded window behind as the current one, so the local
        // pointer must not be used from here on.
        QVERIFY(!EditorState.CurrentGameWindow);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Removes the pipe together with the folder, so that nothing later tries to read it.
        QDir(EditorState.GameFolder).removeRecursively();
#else
        // The test depends on mkfifo, which is included for Unix systems only.
        QSKIP("needs a file-system object that is not a regular file");
#endif
    }
};

QTEST_MAIN(TestQuestionWindows)
#include "tst_questionwindows.moc"
