/*
 * Checks three free functions on question lists without any window. ParseQuestionList turns text
 * into numbered questions, QuestionListText writes a document's filled slots back as text, and
 * PlanQuestionFill decides which slot each pasted line would go to. Parsed lines are the input of
 * the plan, and the plan only reports slots and leftovers that the tests compare. Slot numbers
 * count from 1, while the document's list of slots counts from 0.
 */
#include "document/questionlist.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Question lists read and written without a window: which line gives which question, and where a pasted
// list's lines go.
class TestQuestionList : public QObject
{
    Q_OBJECT

private slots:
    void linesGiveQuestions_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("one question a line, blank lines left out")
            << u"日\n\n  月  \n"_s << QStringList{u"日"_s, u"月"_s} << QList<int>{1, 3};
        QTest::newRow("line ends of every kind and a byte-order mark")
            << u"\uFEFF日\r\n月\r金"_s << QStringList{u"日"_s, u"月"_s, u"金"_s} << QList<int>{1, 2, 3};
        QTest::newRow("the launcher's id TAB text takes the text")
            << u"0001\t我們\nngo5\t你們\n"_s << QStringList{u"我們"_s, u"你們"_s} << QList<int>{1, 2};
        // Here the question stands before the tab, in the row above after it, so the parser cannot
        // simply take a fixed column.
        QTest::newRow("our own question TAB codes takes the question")
            << u"我們\thrnao,hqnao\n日\ta\n"_s << QStringList{u"我們"_s, u"日"_s} << QList<int>{1, 2};
        QTest::newRow("a line of a tab and nothing else is blank")
            << u"\t\n日"_s << QStringList{u"日"_s} << QList<int>{2};
    }
    void linesGiveQuestions()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, questions);
        QFETCH(QList<int>, numbers);
        const QList<QuestionListLine> lines = ParseQuestionList(list);
        QStringList texts;
        QList<int> lineNumbers;
        // Split into two plain lists so that a failed comparison tells whether a text or a line
        // number is wrong.
        for (const QuestionListLine& line : lines) {
            texts << line.text;
            lineNumbers << line.number;
        }
        QCOMPARE(texts, questions);
        QCOMPARE(lineNumbers, numbers);
    }

    void writtenListHasCodesAfterATab_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("expected");
        QTest::newRow("game 2 with codes") << 2 << u"日\ta\n月\tb\n"_s;
        // The test gives both games the same slots, answers included, so the missing codes here
        // come from the game number alone.
        QTest::newRow("game 4 questions only") << 4 << u"日\n月\n"_s;
    }
    void writtenListHasCodesAfterATab()
    {
        QFETCH(int, game);
        QFETCH(QString, expected);
        QuestionDocument document(game);
        // Slots 1 and 5 are filled and those between are empty. The expected text has two lines,
        // so empty slots leave no blank line behind.
        document.QuestionSlots[0] = {u"日"_s, u"a"_s};
        document.QuestionSlots[4] = {u"月"_s, u"b"_s};
        QCOMPARE(QuestionListText(document), expected);
        // What was written reads back as the same questions.
        QCOMPARE(ParseQuestionList(expected).size(), 2);
        QCOMPARE(ParseQuestionList(expected).at(1).text, u"月"_s);
    }

    void pastedLinesGoToTheRowAndTheEmptyOnesAfter_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("targets");
        QTest::addColumn<int>("tooLong");
        QTest::addColumn<int>("noRoom");
        // Slots 2 and 3 hold questions.
        QTest::newRow("the row pasted into is taken even when it holds a question")
            << 2 << QStringList{u"甲"_s, u"乙"_s} << QList<int>{2, 4} << 0 << 0;
        // Starting at slot 1, 甲 takes it, slots 2 and 3 are full, so 乙 goes to 4 and 丙 to 5.
        QTest::newRow("filled slots after the row are passed over")
            << 1 << QStringList{u"甲"_s, u"乙"_s, u"丙"_s} << QList<int>{1, 4, 5} << 0 << 0;
        // The limit is one character, so 甲乙 is refused. It uses up no slot: 丙 still gets slot 1.
        QTest::newRow("a line too long is left out")
            << 1 << QStringList{u"甲乙"_s, u"丙"_s} << QList<int>{1} << 1 << 0;
        // Slots 49 and 50 take the first two lines. The third has nowhere to go and is counted in
        // noRoom, without wrapping round to earlier empty slots.
        QTest::newRow("past the last slot nothing is placed")
            << 49 << QStringList{u"甲"_s, u"乙"_s, u"丙"_s} << QList<int>{49, 50} << 0 << 1;
    }
    void pastedLinesGoToTheRowAndTheEmptyOnesAfter()
    {
        QFETCH(int, start);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, targets);
        QFETCH(int, tooLong);
        QFETCH(int, noRoom);
        QuestionDocument document(2);
        // Indexes 1 and 2 are slots 2 and 3, the filled ones the data rows count on.
        document.QuestionSlots[1].Text = u"日"_s;
        document.QuestionSlots[2].Text = u"月"_s;
        QList<QuestionListLine> list;
        for (int i = 0; i < lines.size(); ++i)
            list << QuestionListLine{i + 1, lines.at(i)};
        // The last argument is the longest text allowed, in characters. The plan names slots and
        // leaves the writing to its caller.
        const QuestionFillPlan plan = PlanQuestionFill(document, start, list, 1);
        QList<int> placed;
        for (const QuestionFillPlan::Placed& p : plan.placed)
            placed << p.slot;
        QCOMPARE(placed, targets);
        QCOMPARE(plan.tooLong.size(), tooLong);
        QCOMPARE(plan.noRoom.size(), noRoom);
    }
};

QTEST_MAIN(TestQuestionList)
#include "tst_questionlist.moc"
