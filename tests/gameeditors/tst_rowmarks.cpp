/*
 * Drives the question editor window through clicks, keys and committed text, and checks the
 * warning sign of its rows, the movement of the focus and where a stopped export leaves the
 * window. Every test opens a window with EditorFixture::StartQuestionGame and reaches rows by
 * their place on the page, while the slots of the document run on over the pages. Two tests write
 * slots directly; those texts reach the boxes when the page is turned or refreshed. Cleanup closes
 * the current window, so the next test starts with one of its own.
 */
#include "editorfixture.h"
#include "games/ctlgamerow.h"
#include "games/frmquestiongame.h"
#include "modaldriver.h"
#include "shell/exportcommand.h"
#include "ui/hotbutton.h"

#include <QClipboard>
#include <QLabel>
#include "ui/linefield.h"

using namespace Qt::StringLiterals;

// A question row says at once, by a sign with a tooltip, what will not work; an export that stops at a
// question turns to its page and says why.
class TestRowMarks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        EditorFixture::Prepare(m_tmp.path());
    }

    void cleanup() { EditorFixture::CloseGame(EditorState.CurrentGameWindow); }

    void rowIsMarkedAtOnce_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a character with codes is not marked") << 2 << u"日"_s << false << QString();
        QTest::newRow("Latin in a character row has no code") << 2 << u"Q"_s << false << u"找不到倉頡碼"_s;
        QTest::newRow("half-width text in a sentence") << 4 << u"Hello 你好!"_s << false << u"只接受全形字"_s;
        QTest::newRow("a full-width sentence is not marked") << 4 << u"你好！"_s << false << QString();
        // One character is the limit in game 2, so 日月金 is cut to 日. That has a code, which leaves
        // the cut as the only reason given.
        QTest::newRow("a paste longer than a character row is cut and said")
            << 2 << u"日月金"_s << true << u"已截短至 1 字"_s;
        // Seven characters are cut to the six a phrase may have. What is left has no code either,
        // so both reasons appear, one a line, the missing code first.
        QTest::newRow("a cut phrase without codes is said both ways")
            << 3 << u"我們都是好學生"_s << true << u"找不到倉頡碼\n已截短至 6 字"_s;
    }
    void rowIsMarkedAtOnce()
    {
        QFETCH(int, game);
        QFETCH(QString, entered);
        QFETCH(bool, pasted);
        QFETCH(QString, reason);
        frmQuestionGame* window = EditorFixture::StartQuestionGame(game);
        ctlGameRow* row = window->Row(0);
        QVERIFY(!row->lblMark->isVisible());
        if (pasted) {
            QGuiApplication::clipboard()->setText(entered);
            // A paste has to arrive through the field's own key handling, so the field takes the
            // focus and Ctrl+V; the other rows come in as committed text.
            row->txt->Field()->setFocus();
            QTest::keyClick(row->txt->Field(), Qt::Key_V, Qt::ControlModifier);
        } else {
            EditorFixture::CommitText(row->txt, entered);
        }
        QCOMPARE(row->MarkReason(), reason);
        QCOMPARE(row->lblMark->isVisible(), !reason.isEmpty());
        QCOMPARE(row->lblMark->toolTip(), reason);
        // Mended, the mark goes.
        EditorFixture::ClearBox(row->txt);
        // Each game gets a text valid for it: a sentence with the full-width stop, a phrase with
        // codes, or a single character.
        EditorFixture::CommitText(row->txt, game == 4 ? u"你好。"_s : game == 3 ? u"我們"_s : u"日"_s);
        QCOMPARE(row->MarkReason(), QString());
        QVERIFY(!row->lblMark->isVisible());
    }

    // The marks are there again when the page comes back.
    void marksFollowThePages()
    {
        frmQuestionGame* window = EditorFixture::StartQuestionGame(2);
        EditorFixture::CommitText(window->Row(3)->txt, u"Q"_s);
        QTest::mouseClick(window->btnNext, Qt::LeftButton);
        // The fourth row now stands for question 14, which is empty, and no longer for question 4
        // with its Q.
        QVERIFY(!window->Row(3)->lblMark->isVisible());
        QTest::mouseClick(window->btnPrevious, Qt::LeftButton);
        QVERIFY(window->Row(3)->lblMark->isVisible());
    }

    // One Tab from question to answer to the next row, with no stop between; past the last row of a
    // page Tab turns the page and lands in the first question without selecting its text.
    void tabMovesThroughTheBoxesAndTurnsThePage_data()
    {
        QTest::addColumn<int>("game");
        QTest::newRow("game 2: question and codes") << 2;
        QTest::newRow("game 4: sentences only") << 4;
    }
    void tabMovesThroughTheBoxesAndTurnsThePage()
    {
        QFETCH(int, game);
        frmQuestionGame* window = EditorFixture::StartQuestionGame(game);
        // Slot index 10 is question 11, the first on page 2 with ten rows a page. It is given a
        // text so that a selection made on arrival could be seen.
        window->Document().QuestionSlots[10].Text = u"月"_s;
        window->Row(0)->txt->Field()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window->Row(0)->txt->Field());
        for (int k = 0; k < frmQuestionGame::RowCount; ++k) {
            ctlGameRow* row = window->Row(k);
            QCOMPARE(QApplication::focusWidget(), row->txt->Field());
            if (row->txtAns) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), row->txtAns->Field());
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(window->CurPage, 2);
        auto* first = qobject_cast<LineField*>(window->Row(0)->txt->Field());
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(first->text(), u"月"_s);
        QVERIFY(!first->hasSelectedText());
        // Shift+Tab from there goes back to the last box of page 1.
        QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(window->CurPage, 1);
        ctlGameRow* last = window->Row(frmQuestionGame::RowCount - 1);
        QCOMPARE(QApplication::focusWidget(), last->txtAns ? last->txtAns->Field() : last->txt->Field());
    }

    void exportStopsAtTheQuestionsPage()
    {
        frmQuestionGame* window = EditorFixture::StartQuestionGame(2);
        QuestionSlotList& questions = window->Document().QuestionSlots;
        questions[0] = {u"日"_s, u"a"_s};
        // Index 18 is question 19: ten rows a page put it on page 2 in row index 8, where the end
        // of the test looks for it.
        questions[18] = {u"Q"_s, QString()};
        window->RefreshGame();
        QCOMPARE(window->CurPage, 1);
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        RunExportCommand(window);
        // The message may come after the command has returned, so the driver is waited for.
        QTRY_VERIFY(!driver.pending());
        QCOMPARE(driver.seen.first().text, u"請設定題目 19 的內容。"_s);
        QCOMPARE(driver.seen.first().informativeText, u"題目 19「Q」找不到倉頡碼。"_s);
        QCOMPARE(window->CurPage, 2);
        QCOMPARE(window->Row(8)->ID, 19);
        QVERIFY(window->Row(8)->lblMark->isVisible());
    }
};

QTEST_MAIN(TestRowMarks)
#include "tst_rowmarks.moc"
