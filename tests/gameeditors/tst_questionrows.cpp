/*
 * Drives single question rows, outside a game window, through typing, code lookup, recording,
 * encoding, playing and removal. makeRow puts a row into a bare host widget and hands it the
 * folders, its slot number and its stored texts. The tests then type into its boxes or click its
 * buttons and read the row's fields, its Changed signal and the files in the game folder. Lookups
 * are compared with the codes read from the same databases. Sound devices and the recording limit
 * are shared by all rows, so cleanup resets them after each test.
 */
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "editorfixture.h"
#include "games/ctlgamerow.h"
#include "modaldriver.h"
#include "ui/hotbutton.h"

#include <QLabel>
#include <QSignalSpy>
#include <memory>

using namespace Qt::StringLiterals;

// The question rows against the real code databases, sound server and encoder.
class TestQuestionRows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Owns the host widget and through it, as its Qt parent, the row. Resetting this pointer
    // destroys the row, so row pointers must not be used after that.
    std::unique_ptr<QWidget> m_host;

    // Builds a fresh host with one row of the wanted type. A second call in the same test destroys
    // the row of the first. The folders are taken from EditorState at this moment, so a test that
    // wants other folders sets them before the call.
    template <typename Row>
    Row* makeRow(int id, const QString& text = QString(), const QString& ans = QString())
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(900, 60);
        auto* row = new Row(m_host.get());
        row->SetFolders(EditorState.AppFolder, EditorState.GameFolder);
        row->Init(id, text, ans);
        m_host->show();
        // The typing and focus tests need an active window, so the host asks for activation here.
        // The tests themselves wait until it is granted.
        m_host->activateWindow();
        return row;
    }

    // Gives the expected answer for a text. If the database cannot be opened, the marker text
    // comes back and not an empty one, because empty is a valid result for a text without codes
    // and could let a comparison pass.
    static QString codesOf(const QString& database, const QString& table, const QString& text)
    {
        clsSqlDb db;
        if (!db.ConnectDB(EditorState.AppFolder + u"data/"_s + database))
            return u"<no database>"_s;
        return LookupCodeText(db, table, text, u","_s);
    }

    // Finds some text that has exactly two rows in the table, and so two codes, without tying the
    // test to a certain character. Grouping is done on the decrypted text, since the column is
    // stored encrypted.
    static QString textWithTwoCodes()
    {
        clsSqlDb db;
        db.ConnectDB(EditorState.AppFolder + u"data/lum_char.db"_s);
        const auto rs =
            db.Exec(u"SELECT DECRYPT(Text) FROM Char GROUP BY DECRYPT(Text) HAVING count(*) = 2 LIMIT 1"_s);
        return rs.Value(0);
    }

    // Records about the given time through the row's buttons and stops as the teacher would.
    static void recordFor(ctlGameRow* row, int milliseconds)
    {
        // A failed QVERIFY in a helper returns from the helper only. The calling test goes on, so
        // it checks the result of the recording itself.
        QVERIFY(row->btnRec->Enabled());
        QTest::mouseClick(row->btnRec, Qt::LeftButton);
        QVERIFY(row->IsRecording);
        // Stop starts out disabled and comes on a little later, so a click made too early would be
        // lost. That is why the helper waits for it below.
        QVERIFY(!row->btnStop->Enabled());
        QVERIFY(!row->btnRec->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(row->btnStop->Enabled(), 3000);
        // The wait for Stop is taken as about one second of the recording. For 1500 ms, 500 ms are
        // left to wait; for less than 1000 ms the maximum keeps the wait at 0.
        QTest::qWait(std::max(0, milliseconds - 1000));
        QTest::mouseClick(row->btnStop, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        EditorFixture::Prepare(m_tmp.path());
        // No game window is opened in these tests, so the game folder is set and created by hand
        // for the recordings to go to.
        EditorState.GameFolder = EditorState.WorkFolder + u"game2/"_s;
        QDir().mkpath(EditorState.GameFolder);
    }

    void cleanup()
    {
        // The row goes first, because a row that is destroyed while recording still stops and
        // saves. Only then are the sound devices closed.
        m_host.reset();
        CloseAllDevices();
        // The limit outlives the row, so without this the 1200 ms set by one test would also cut
        // recordings in later ones.
        SetRecordingLimit(DefaultRecordingLimitMs);
    }

    void lookupFillsTheAnswer_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("handAnswer");
        QTest::addColumn<QString>("expected"); // "*" = the codes of the database

        QTest::newRow("a character gets its codes") << 2 << u"日"_s << QString() << u"a"_s;
        QTest::newRow("the codes replace a hand-typed answer") << 2 << u"日"_s << u"zzz"_s << u"a"_s;
        // The data function runs after initTestCase, so the application folder is already prepared
        // when the database is asked here.
        QTest::newRow("two codes are joined with a comma") << 2 << textWithTwoCodes() << QString() << u"*"_s;
        QTest::newRow("a character without codes empties the answer") << 2 << u"A"_s << u"abc"_s << QString();
        // A quote would end the text literal of a carelessly built SQL query. The lookup has to
        // run normally and find nothing, which empties the answer.
        QTest::newRow("a single quote is looked up as a character") << 2 << u"'"_s << u"abc"_s << QString();
        QTest::newRow("a phrase gets the phrase database's codes") << 3 << u"中文"_s << QString() << u"*"_s;
        QTest::newRow("markup characters are plain text") << 3 << u"&<>\""_s << u"x"_s << QString();
    }

    void lookupFillsTheAnswer()
    {
        QFETCH(int, game);
        QFETCH(QString, typed);
        QFETCH(QString, handAnswer);
        QFETCH(QString, expected);
        // Both branches are cast to the base class because the conditional operator needs one
        // common type.
        ctlGameRow* row = game == 2 ? static_cast<ctlGameRow*>(makeRow<ctlGame2>(7))
                                    : static_cast<ctlGameRow*>(makeRow<ctlGame3>(7));
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
        if (!handAnswer.isEmpty())
            EditorFixture::CommitText(row->txtAns, handAnswer);
        QCOMPARE(row->Ans, handAnswer);
        // Created after the hand-typed answer, so that only signals caused by typing the question
        // are counted.
        QSignalSpy changed(row, &ctlGameRow::Changed);
        EditorFixture::CommitText(row->txt, typed);
        // The star is replaced by the database's own codes. They must not be empty, or a lookup
        // that finds nothing would pass unnoticed.
        if (expected == u"*") {
            expected = game == 2 ? codesOf(u"lum_char.db"_s, u"Char"_s, typed)
                                 : codesOf(u"lum_phrase.db"_s, u"Phrase"_s, typed);
            QVERIFY2(!expected.isEmpty(), qPrintable(typed));
            // One comma means two codes, which confirms that the chosen character really tests the
            // joining.
            if (game == 2)
                QCOMPARE(expected.count(u','), 1);
        }
        QCOMPARE(row->Text, typed);
        QCOMPARE(row->txtAns->Text(), expected);
        QCOMPARE(row->Ans, expected);
        QVERIFY(changed.count() >= 1);
        // Editing the answer afterwards keeps the edit.
        EditorFixture::CommitText(row->txtAns, u"k"_s);
        // Typing is added to what the box holds: an answer of "a" becomes "ak". The question has
        // not changed, so no new lookup overwrites the edit.
        QCOMPARE(row->Ans, expected + u"k"_s);
    }

    // Blanks are kept while the user is still typing and cut when the focus leaves the box. Both
    // the stored text and the visible text have to change, and the codes must be those of the
    // trimmed phrase.
    void blanksAreTrimmedWhenTheBoxLosesFocus()
    {
        ctlGame3* row = makeRow<ctlGame3>(3);
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
        EditorFixture::CommitText(row->txt, u" 中文 "_s);
        QCOMPARE(row->Text, u" 中文 "_s);
        // Giving the focus to the answer box takes it from the question box at once, so the result
        // can be checked without waiting.
        row->txtAns->Field()->setFocus();
        QCOMPARE(row->Text, u"中文"_s);
        QCOMPARE(row->txt->Text(), u"中文"_s);
        QCOMPARE(row->Ans, codesOf(u"lum_phrase.db"_s, u"Phrase"_s, u"中文"_s));
        // The answer box follows the same rule: the blank added to the end is cut when the focus
        // goes back.
        EditorFixture::CommitText(row->txtAns, u" "_s);
        row->txt->Field()->setFocus();
        QCOMPARE(row->Ans, codesOf(u"lum_phrase.db"_s, u"Phrase"_s, u"中文"_s));
    }

    void rowShowsItsSlotWithoutMarkingEdits()
    {
        ctlGame2* row = makeRow<ctlGame2>(12, u"日"_s, u"a,b"_s);
        QCOMPARE(row->lblID->text(), u"12"_s);
        QCOMPARE(row->txt->Text(), u"日"_s);
        // The stored answer is shown as it was saved, not looked up again.
        QCOMPARE(row->txtAns->Text(), u"a,b"_s);
        // The lookup test expects "a" for 日, so "a,b" can only be the stored answer.
        QCOMPARE(row->Ans, u"a,b"_s);
        // The slot number is padded to four digits in file names: slot 12 gives 0012.mp3.
        QCOMPARE(row->Mp3Path(), EditorState.GameFolder + u"0012.mp3"_s);
        QVERIFY(!row->btnPlay->Enabled());
        QVERIFY(!row->btnDelete->Enabled());
    }

    void brokenDatabaseKeepsTheAnswerAndSaysWhy_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a damaged database") << true << u"未能開啟倉頡碼資料庫"_s;
        QTest::newRow("a missing database") << false << u"找不到倉頡碼資料庫"_s;
    }

    void brokenDatabaseKeepsTheAnswerAndSaysWhy()
    {
        QFETCH(bool, present);
        QFETCH(QString, reason);
        // A copy of the editor folder whose character database is damaged or missing.
        const QString app = m_tmp.path() + (present ? u"/damaged/"_s : u"/missing/"_s);
        QDir().mkpath(app + u"data"_s);
        // The key file is copied so that the character database is the one thing wrong with this
        // folder.
        QFile::copy(EditorState.AppFolder + u"data/dbkey.ini"_s, app + u"data/dbkey.ini"_s);
        if (present) {
            QFile broken(app + u"data/lum_char.db"_s);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            // The file exists but holds 8192 letters instead of a database, so the failure comes
            // from opening it and not from looking for it.
            broken.write(QByteArray(8192, 'x'));
        }
        const QString realApp = EditorState.AppFolder;
        // The folder is swapped only while the row is made, since the row keeps what it was given.
        // It is put back before the first check that could end the test early and leave the wrong
        // folder to later tests.
        EditorState.AppFolder = app;
        ctlGame2* row = makeRow<ctlGame2>(1, QString(), u"abc"_s);
        EditorState.AppFolder = realApp;
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        EditorFixture::CommitText(row->txt, u"日"_s);
        QTRY_COMPARE(driver.seen.size(), 1);
        // The fixed message, and beneath it the reason naming the database.
        QVERIFY(driver.seen.first().text.startsWith(u"未能查出"_s));
        QVERIFY(driver.seen.first().informativeText.contains(u"lum_char.db"_s));
        QVERIFY(driver.seen.first().informativeText.contains(reason));
        QCOMPARE(driver.seen.first().icon, QMessageBox::Critical);
        // A failed lookup is not the same as a text without codes: the old answer stays, while a
        // successful lookup that finds nothing would empty it. The typed question is kept in both
        // cases.
        QCOMPARE(row->Ans, u"abc"_s);
        QCOMPARE(row->Text, u"日"_s);
    }

    // Follows one slot through its whole life. The recording gives a WAV file, the encoder then
    // writes the MP3 in its own time, Play needs that MP3, and removal ends it. The order of the
    // steps matters, as each one uses the files left by the one before.
    void recordConvertPlayRemove()
    {
        ctlGame4* row = makeRow<ctlGame4>(5);
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        QSignalSpy changed(row, &ctlGameRow::Changed);
        const QString mp3 = row->Mp3Path();
        const QString wav = row->WavPath();
        recordFor(row, 1500);
        QVERIFY(!row->IsRecording);
        QVERIFY(QFileInfo::exists(wav));
        // A finished recording counts as one change, however long it took.
        QCOMPARE(changed.count(), 1);
        // Play and Delete are enabled at once, since the WAV file exists.
        QVERIFY(row->btnPlay->Enabled());
        QVERIFY(row->btnDelete->Enabled());
        QVERIFY(row->btnRec->isVisible());

        // Before the encoder has written the MP3, Play says so. The encoder may beat a click on a quiet
        // machine, so its MP3 is held aside while Play is clicked.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(mp3), 30000);
        const QString held = mp3 + u".held"_s;
        QVERIFY(QFile::rename(mp3, held));
        {
            ModalDriver driver;
            driver.answer(QMessageBox::Ok);
            QTest::mouseClick(row->btnPlay, Qt::LeftButton);
            QCOMPARE(driver.seen.size(), 1);
            QVERIFY(driver.seen.first().text.startsWith(u"這不是正確的 Mp3 檔案。"_s));
            QVERIFY(driver.seen.first().text.contains(u"請稍候"_s));
        }
        QVERIFY(QFile::rename(held, mp3));
        QTest::mouseClick(row->btnPlay, Qt::LeftButton);
        QVERIFY(row->IsPlaying);
        QVERIFY(row->btnStop->Enabled());
        QVERIFY(!row->btnRec->isVisible());
        // The playback reaches its end and the poll brings the row back to idle.
        QTRY_VERIFY_WITH_TIMEOUT(!row->IsPlaying, 15000);
        QVERIFY(row->btnRec->isVisible());
        QVERIFY(row->btnPlay->Enabled());

        // Remove: No keeps everything, Yes deletes the MP3 only.
        ModalDriver driver;
        // The answers are used in the order they are queued: No for the first click on Remove, Yes
        // for the second.
        driver.answer(QMessageBox::No);
        driver.answer(QMessageBox::Yes);
        QTest::mouseClick(row->btnDelete, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(mp3));
        QCOMPARE(driver.seen.at(0).text, u"您是否要移除此段錄音？"_s);
        QCOMPARE(driver.seen.at(0).icon, QMessageBox::Question);
        QTest::mouseClick(row->btnDelete, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(mp3));
        // The WAV file stays on disk, yet Play and Delete go off, so after a removal the buttons
        // do not come back because of it.
        QVERIFY(QFileInfo::exists(wav));
        QVERIFY(!row->btnPlay->Enabled());
        QVERIFY(!row->btnDelete->Enabled());
        // One change for the recording and one for the removal. Playing and the refused removal
        // add none.
        QCOMPARE(changed.count(), 2);
    }

    void theRecordingLimitEndsTheRecording()
    {
        // Set before the recording starts. Nobody clicks Stop in this test, so the recording can
        // end only through the limit.
        SetRecordingLimit(1200);
        ctlGame2* row = makeRow<ctlGame2>(9);
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        QSignalSpy changed(row, &ctlGameRow::Changed);
        QTest::mouseClick(row->btnRec, Qt::LeftButton);
        QVERIFY(row->IsRecording);
        QTRY_VERIFY_WITH_TIMEOUT(!row->IsRecording, 5000);
        QVERIFY(QFileInfo::exists(row->WavPath()));
        QCOMPARE(changed.count(), 1);
        QVERIFY(row->btnRec->isVisible());
        // A recording ended by the limit is encoded just like one ended by hand.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(row->Mp3Path()), 30000);
    }

    void aRowGoingAwaySavesItsRecording()
    {
        ctlGame2* row = makeRow<ctlGame2>(11);
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        // The path is copied now because the row no longer exists when the file is looked for.
        const QString wav = row->WavPath();
        QTest::mouseClick(row->btnRec, Qt::LeftButton);
        QTest::qWait(800);
        // Destroys the row in the middle of its recording, without a click on Stop. Its WAV file
        // must be there as soon as this returns.
        m_host.reset();
        QVERIFY(QFileInfo::exists(wav));
    }
};

QTEST_MAIN(TestQuestionRows)
#include "tst_questionrows.moc"
