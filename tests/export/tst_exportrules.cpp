// The content rules of the export and the time-limit setting, on plain data.
#include "document/questionslotfiles.h"
#include "export/exportrules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace ExportRules;

namespace {

// Fifty slots with the given ones filled: {slot number, text, codes}.
QList<QuestionSlot> Slots(const QList<std::tuple<int, QString, QString>>& filled)
{
    // The list always has fifty default slots, and slot n sits at index n - 1, so a slot number
    // outside 1 to 50 would index past the list.
    QList<QuestionSlot> questionSlots(50);
    for (const auto& [slot, text, ans] : filled)
        questionSlots[slot - 1] = QuestionSlot{text, ans};
    return questionSlots;
}

} // namespace

// Qt Test pairs each test with the function of the same name plus "_data" and runs it once per
// row, so a new case is usually just one more newRow. Column order must match the order of the
// streamed values, and the type fetched must match the column's type, or the run aborts.
class TestExportRules : public QObject
{
    Q_OBJECT

private slots:
    void checkParts()
    {
        QList<bool> parts(20, false);
        // The wording is spelled out here, while the rows further down compare with the NothingSet
        // constant; a changed text therefore shows up in this one place.
        QCOMPARE(CheckParts(parts), QStringLiteral("注意：您未有設定任何題目，未能匯出遊戲。"));
        QCOMPARE(CheckParts({}), NothingSet);
        // Only the last of the twenty flags is set: one chosen part is enough, and a check that
        // stopped short of index 19 would fail here.
        parts[19] = true;
        QCOMPARE(CheckParts(parts), QString());
    }

    void checkSlots_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QList<QuestionSlot>>("questionSlots");
        QTest::addColumn<QList<int>>("recordings");
        QTest::addColumn<QString>("message");
        const QString t = QStringLiteral("天");
        const QString a = QStringLiteral("mk");

        QTest::newRow("game 2 one full slot passes") << 2 << Slots({{4, t, a}}) << QList<int>{4} << QString();
        QTest::newRow("game 2 nothing filled") << 2 << Slots({}) << QList<int>{} << NothingSet;
        // Slot 1 is complete, yet the message names slot 2: one good question does not excuse
        // another that is half filled.
        QTest::newRow("game 2 text without codes stops even after a full slot")
            << 2 << Slots({{1, t, a}, {2, t, QString()}}) << QList<int>{}
            << QStringLiteral("請設定題目 2 的內容。");
        QTest::newRow("game 3 codes without text")
            << 3 << Slots({{17, QString(), a}}) << QList<int>{} << QStringLiteral("請設定題目 17 的內容。");
        // A recording counts as content. Slot 3 has neither text nor codes, but the file 0003.mp3
        // makes it a started question, so it is reported.
        QTest::newRow("game 2 recording in an empty slot")
            << 2 << Slots({{1, t, a}}) << QList<int>{3} << QStringLiteral("請設定題目 3 的內容。");
        // Both slots are broken, slot 5 by a lone recording and slot 9 by missing text; the lower
        // number wins, whichever kind of fault it has.
        QTest::newRow("game 2 first failing slot is named")
            << 2 << Slots({{9, QString(), a}}) << QList<int>{5} << SlotMessage(5);
        // The check looks for codes that are not empty, and ",," is not. ExportSlots is stricter
        // and writes no question for such a slot, so passing here does not promise a question in
        // the game.
        QTest::newRow("game 2 codes of commas alone count as filled")
            << 2 << Slots({{6, t, QStringLiteral(",,")}}) << QList<int>{} << QString();
        QTest::newRow("game 4 sentence passes")
            << 4 << Slots({{50, QStringLiteral("我愛上學。"), QString()}}) << QList<int>{50} << QString();
        QTest::newRow("game 4 recording without text")
            << 4 << Slots({{1, QStringLiteral("我愛上學。"), QString()}}) << QList<int>{2} << SlotMessage(2);
        // Game 4 does not look at codes, so slot 1 counts as untouched and the result is
        // NothingSet, not SlotMessage(1).
        QTest::newRow("game 4 codes alone are not a question")
            << 4 << Slots({{1, QString(), a}}) << QList<int>{} << NothingSet;
    }
    void checkSlots()
    {
        QFETCH(int, game);
        QFETCH(QList<QuestionSlot>, questionSlots);
        QFETCH(QList<int>, recordings);
        QFETCH(QString, message);
        // A fresh folder for each row, so a recording made for one row cannot count as content in
        // the next.
        QTemporaryDir folder;
        for (int slot : recordings) {
            // Opening for writing creates an empty file, so the rows rest on the recording's
            // existence and not on its sound data.
            QFile f(folder.filePath(RecordingName(slot)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(CheckSlots(game, questionSlots, folder.path()), message);
    }

    void recordingName()
    {
        QCOMPARE(RecordingName(7), QStringLiteral("0007.mp3"));
        QCOMPARE(RecordingName(50), QStringLiteral("0050.mp3"));
    }

    void checkPassage_data()
    {
        QTest::addColumn<QString>("passage");
        QTest::addColumn<QString>("bgVisible");
        QTest::addColumn<QString>("message");
        const QString poem = QStringLiteral("床前明月光，疑是地上霜。\r\n舉頭望明月，低頭思故鄉。");
        QTest::newRow("full-width passage with its picture") << poem << u"true"_s << QString();
        QTest::newRow("empty passage first") << QString() << u"false"_s << QStringLiteral("請設定題目內容。");
        // One half-width character among full-width ones is enough to refuse the passage, even a
        // space.
        QTest::newRow("one ascii space") << QStringLiteral("床前明月光 疑是地上霜") << u"true"_s
                                         << QStringLiteral("注意：只接受輸入全形字符。");
        // Two faults at once, the ASCII comma and the picture that is not shown: the characters
        // are judged before the picture.
        QTest::newRow("half width before the picture")
            << QStringLiteral("床前明月光,") << u"false"_s << HalfWidthFound;
        QTest::newRow("line breaks alone are fine")
            << QStringLiteral("床前\n明月光\r\n") << u"true"_s << QString();
        QTest::newRow("picture not shown") << poem << u"false"_s << QStringLiteral("請設定背景圖片。");
        // The answer is compared with regard to case, so "True" is refused like any other text
        // that is not "true".
        QTest::newRow("picture answer must be exactly true") << poem << u"True"_s << NoBackground;
        QTest::newRow("no answer from the preview") << poem << u""_s << NoBackground;
    }
    void checkPassage()
    {
        QFETCH(QString, passage);
        QFETCH(QString, bgVisible);
        QFETCH(QString, message);
        // The same text goes into both text arguments, so these rows say nothing about a call
        // where the two differ.
        QCOMPARE(CheckPassage(passage, passage, bgVisible), message);
    }

    void questionTime_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("time");
        QTest::newRow("10") << u"10"_s << 10;
        // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12. Rounding halves up
        // would give 11 for this row.
        QTest::newRow("10.5 to the even 10") << u"10.5"_s << 10;
        QTest::newRow("11.5 to the even 12") << u"11.5"_s << 12;
        QTest::newRow("10.51 up") << u"10.51"_s << 11;
        // White space is dropped before the number is read, even between digits: " 1\t2 \n"
        // becomes "12", not 1.
        QTest::newRow("spaces and tabs anywhere") << u" 1\t2 \n"_s << 12;
        QTest::newRow("leading number only") << u"15s"_s << 15;
        QTest::newRow("plus sign") << u"+8"_s << 8;
        QTest::newRow("fraction without whole part") << u".6"_s << 1;
        QTest::newRow("abc") << u"abc"_s << 0;
        QTest::newRow("empty") << u""_s << 0;
        QTest::newRow("sign alone") << u"-"_s << 0;
        QTest::newRow("0") << u"0"_s << 0;
        // Zero stands for unreadable text, but a negative number comes back as it is, so a caller
        // must test for a value above 0 and not merely for one other than 0.
        QTest::newRow("-5 is read, the caller refuses it") << u"-5"_s << -5;
        QTest::newRow("32767 fits") << u"32767"_s << 32767;
        // The range is judged after rounding: 32767.5 goes to the even 32768, one above the limit,
        // and so gives 0.
        QTest::newRow("32767.5 rounds out of range") << u"32767.5"_s << 0;
        QTest::newRow("40000") << u"40000"_s << 0;
        // Four hundred nines are more than a double can hold (about 1.8e308), so this row covers a
        // conversion that overflows, not just a value above the limit.
        QTest::newRow("very long number") << QString(400, QLatin1Char('9')) << 0;
    }
    void questionTime()
    {
        QFETCH(QString, value);
        QFETCH(int, time);
        QCOMPARE(QuestionTimeFromText(value), time);
    }

    void getQuestionTimeFromIni()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("data.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The sections mix quoted and bare values, upper and lower case names, and a value out of
        // range, with the CR LF line ends of a Windows ini file.
        f.write(
            "[Game1]\r\nQuestionTime=\"3\"\r\n[game2]\r\nquestiontime=10.5\r\n[Game3]\r\nQuestionTime=abc\r\n"
            "[Game4]\r\nQuestionTime=\"40000\"\r\n");
        // Closing writes out the buffered bytes; GetQuestionTime opens the file by its path and
        // could otherwise find it empty.
        f.close();
        QCOMPARE(GetQuestionTime(1, ini), 3);
        QCOMPARE(GetQuestionTime(2, ini), 10); // section and key matched without regard to case
        QCOMPARE(GetQuestionTime(3, ini), 0);
        QCOMPARE(GetQuestionTime(4, ini), 0);
        // The file has no section for game 5; a missing section gives 0, as a missing file does
        // below.
        QCOMPARE(GetQuestionTime(5, ini), 0);
        QCOMPARE(GetQuestionTime(2, dir.filePath(QStringLiteral("missing.ini"))), 0);
        // The installed file holds a positive whole number for every game.
        for (int game = 1; game <= 4; ++game)
            QVERIFY(GetQuestionTime(game, QStringLiteral(LUM_SOURCE_DIR "/data/editor/data.ini")) > 0);
    }

    // The rules the export command runs on a game's document: the message and the page to look at.
    void checkOnTheDocument_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<int>("filledSlot"); // games 2-4: a slot given a text only; 0: none
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        QTest::newRow("game 1 nothing chosen") << 1 << 0 << NothingSet << 0;
        // The page numbers fit ten slots to a page: (23 - 1) / 10 + 1 = 3, and (50 - 1) / 10 + 1 =
        // 5 in the next row. Page 0 goes with the messages that name no slot.
        QTest::newRow("game 2 slot 23 without codes") << 2 << 23 << u"請設定題目 23 的內容。"_s << 3;
        QTest::newRow("game 3 slot 50 without codes") << 3 << 50 << u"請設定題目 50 的內容。"_s << 5;
        QTest::newRow("game 4 slot 7 filled") << 4 << 7 << QString() << 0;
        QTest::newRow("game 4 nothing filled") << 4 << 0 << NothingSet << 0;
        QTest::newRow("game 5 no passage") << 5 << 0 << PassageEmpty << 0;
    }
    void checkOnTheDocument()
    {
        QFETCH(int, game);
        QFETCH(int, filledSlot);
        QFETCH(QString, message);
        QFETCH(int, page);
        QTemporaryDir folder;
        const auto document = GameDocument::Make(game, folder.path(), folder.path());
        QVERIFY(document);
        // The cast is not checked at run time, so only rows of games 2 to 4 may give a slot.
        // Setting the text alone leaves games 2 and 3 without codes, while it completes a question
        // of game 4.
        if (filledSlot > 0)
            static_cast<QuestionDocument&>(*document).QuestionSlots[filledSlot - 1].Text = u"天"_s;
        const std::optional<Failure> broken = Check(*document);
        // Whether there is a failure at all is compared first; a mismatch ends the test here,
        // before the message and page are read.
        QCOMPARE(broken.has_value(), !message.isEmpty());
        if (broken) {
            QCOMPARE(broken->message, message);
            QCOMPARE(broken->page, page);
        }
    }
};

// The rules need no window, so the test runs under QCoreApplication and without a display. The moc
// file is included below because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestExportRules)
#include "tst_exportrules.moc"
